#pragma once

// Declares the routes of the tags and trash screens: "/trash".
void registerProjectRoutes();
