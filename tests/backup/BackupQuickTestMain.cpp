// The Qt Quick Test runner of the backup screens: the shared set-up (a real database in a
// temporary folder, TestData) plus BackupTestData.
#include "BackupTestData.h"
#include "QuickTestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QQmlContext>
#include <QQuickStyle>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(CardloomPlugin)

class BackupQuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        m_shared.applicationAvailable();
        // The app's own style, so that the dialogs are laid out (and pictured) as users see them.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        m_shared.qmlEngineAvailable(engine);
        engine->rootContext()->setContextProperty("BackupTestData", &m_data);
    }

private:
    QuickTestSetup m_shared;
    BackupTestData m_data;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BackupQuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tst_backup_screens", CARDLOOM_TEST_QML_DIR,
                                      &setup);
}

#include "BackupQuickTestMain.moc"
