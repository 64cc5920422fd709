/*
 * Prints the program name and CARDLOOM_VERSION; the arguments are ignored.
 */
#include "CliCommand.h"

#include <cstdio>

int runVersion(const QStringList& args) {
    Q_UNUSED(args);
    std::printf("cardloom-cli %s\n", CARDLOOM_VERSION);
    return 0;
}
