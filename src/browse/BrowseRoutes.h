#pragma once

// Declares the routes of the card browsing screens: "/card_view", "/card_children",
// "/card_map" and "/cards_of_tag", each making its screen controller from the route argument.
void registerBrowseRoutes();
