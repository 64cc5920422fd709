#pragma once

// Declares the application's named routes with their screens and screen controllers. Needs the
// card repository and the database registered first.
void registerAppRoutes();
