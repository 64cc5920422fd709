/*
 * Entry point; it passes the arguments to Startup::run and returns its exit code.
 */
#include "app/Startup.h"

#include <QtQml/qqmlextensionplugin.h>

// Registers the QML types of the statically linked plugin.
Q_IMPORT_QML_PLUGIN(CardloomPlugin)

int main(int argc, char* argv[]) {
    return Startup::run(argc, argv);
}
