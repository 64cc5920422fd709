// A Qt Quick Test runner for one feature's screen tests (CARDLOOM_TEST_QML_DIR), against a real
// database in a temporary folder.
#include "QuickTestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(CardloomPlugin)

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // charts need a widgets application
    QuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, CARDLOOM_TEST_NAME, CARDLOOM_TEST_QML_DIR,
                                      &setup);
}
