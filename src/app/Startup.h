#pragma once

// The program's start-up sequence: preferences, services, the desktop window and the user
// interface, in that order. Returns the process exit code.
namespace Startup {

int run(int argc, char* argv[]);

}  // namespace Startup
