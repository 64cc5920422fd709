#pragma once

// Declares the routes of the card browsing screens: "/card_view", "/card_children" and
// "/card_map", each making its screen controller from the route argument.
void registerBrowseRoutes();
