#pragma once

// Plain console lines: informational messages go to standard output as they are, warnings and
// errors to standard error. Installed once by each program at start.
namespace Console {

void install();

}  // namespace Console
