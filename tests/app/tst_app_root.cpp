/*
 * Loads the real main QML into an engine whose preferences live in a file in a temporary
 * directory, then checks two app-wide behaviours: AppRoot::restart replaces the frame while
 * keeping registered services, and resizing the window writes its size into the preferences. The
 * store is registered as permanent so it survives the restart, and the registry is reset at the
 * end.
 */
#include "app/AppFrame.h"
#include "app/AppRoot.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(CardloomPlugin)

class TestAppRoot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_preferences = ServiceRegistry::instance().putPermanent(
            std::make_shared<PreferenceStore>(m_dir.filePath("preferences.json")));
        m_engine.addImportPath("qrc:/");
        m_engine.load(QUrl("qrc:/Cardloom/Main.qml"));
        QCOMPARE(m_engine.rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void restartRebuildsTheFrameAndKeepsServices() {
        QCOMPARE(AppFrame::liveCount(), 1);
        const int started = AppFrame::startedCount();
        auto* frameBefore = m_window->findChild<AppFrame*>();
        QVERIFY(frameBefore);
        // The QPointer turns null once the old frame object is destroyed, which is how the test
        // sees the old tree go.
        QPointer<AppFrame> watch(frameBefore);

        AppRoot::instance()->restart();
        QTRY_COMPARE(AppFrame::startedCount(), started + 1);
        QTRY_VERIFY(watch.isNull());  // the old tree is gone
        // Checked again after the old frame is gone, so a further start during teardown would fail
        // here.
        QCOMPARE(AppFrame::startedCount(), started + 1);
        QCOMPARE(AppFrame::liveCount(), 1);
        QCOMPARE(ServiceRegistry::instance().find<PreferenceStore>(), m_preferences);
    }

    void resizeStoresTheWindowSize() {
        // Exactly two size messages are expected; ignoreMessage also fails the test if they are
        // never logged.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Window size: .*"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Window size: .*"));
        m_window->resize(720, 560);
        // The stored sizes are written asynchronously, so the comparisons poll until they match or
        // time out.
        QTRY_COMPARE(m_preferences->getDouble("window_size_width"), 720.0);
        QTRY_COMPARE(m_preferences->getDouble("window_size_height"), 560.0);
    }

    void cleanupTestCase() { ServiceRegistry::instance().resetForTests(); }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<PreferenceStore> m_preferences;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(TestAppRoot)
#include "tst_app_root.moc"
