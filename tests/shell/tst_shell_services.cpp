/*
 * Exercises the shell's process-wide services through Qt Test slots: the service registry's
 * permanent, ordinary and factory entries, window-size reading with its fallbacks, termination
 * signals turned into an event-loop request, link-scheme registry values, platform switches,
 * delayed actions, logfmt logging with lazily built messages, and the data directory. Most of
 * these are singletons or static state. cleanup runs after every test and resets the registry and
 * the forced platform. The logger and data-directory tests restore their own state. Data-driven
 * tests pair a _data slot that adds rows with a slot that fetches them by column name.
 */
#include "shell/DataDirectory.h"
#include "shell/DelayForResponse.h"
#include "shell/FeatureToggle.h"
#include "shell/LinkSchemeRegistration.h"
#include "shell/LocalConfigService.h"
#include "shell/Logger.h"
#include "shell/PreferenceStore.h"
#include "shell/QuitSignals.h"
#include "shell/ServiceRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <csignal>

namespace {
// Each construction takes the next value of the shared static count, so two instances made one
// after the other differ in serial by exactly one. The factory test relies on this to tell fresh
// instances apart.
struct Counter {
    static inline int made = 0;
    int serial = ++made;
};
// Empty types that serve only as distinct registry keys.
struct Database {};
struct Screen {};

// Records each writeString call as a three-item list of key path, name and value, in call order,
// instead of writing anywhere, so the test can compare the exact values.
class FakeRegistryWriter : public RegistryWriter {
public:
    QList<QStringList> writes;
    void writeString(const QString& keyPath, const QString& name, const QString& value) override {
        writes.append({keyPath, name, value});
    }
};
}  // namespace

class TestShellServices : public QObject {
    Q_OBJECT

private slots:
    // ServiceRegistry::instance() and the forced platform outlive each test function, so without
    // this reset, entries and platform choices made in one test would leak into the next.
    void cleanup() {
        ServiceRegistry::instance().resetForTests();
        FeatureToggle::setPlatformForTesting(std::nullopt);
    }

    // A permanent entry stays in place: remove reports false, and a second putPermanent of the
    // same type is expected to leave the first instance where it is.
    void registryKeepsPermanentEntries() {
        auto& registry = ServiceRegistry::instance();
        auto db = registry.putPermanent(std::make_shared<Database>());
        QCOMPARE(registry.find<Database>(), db);
        // Neither removed nor replaced.
        QVERIFY(!registry.remove<Database>());
        registry.putPermanent(std::make_shared<Database>());
        QCOMPARE(registry.find<Database>(), db);
    }

    // Ordinary entries are replaced by a later put of the same type, and can be removed. After
    // removal, find throws ServiceNotFound rather than returning an empty pointer.
    void registryOrdinaryEntriesComeAndGo() {
        auto& registry = ServiceRegistry::instance();
        auto first = registry.put(std::make_shared<Screen>());
        QCOMPARE(registry.find<Screen>(), first);
        auto second = registry.put(std::make_shared<Screen>());
        QCOMPARE(registry.find<Screen>(), second);
        QVERIFY(registry.remove<Screen>());
        QVERIFY(!registry.has<Screen>());
        QVERIFY_THROWS_EXCEPTION(ServiceNotFound, registry.find<Screen>());
    }

    // A factory entry calls its lambda on every find, so serials a and b are consecutive. remove
    // returns false for it, and the entry keeps its kind.
    void registryFactoryMakesANewInstanceEachTime() {
        auto& registry = ServiceRegistry::instance();
        registry.putFactory<Counter>([] { return std::make_shared<Counter>(); });
        const int a = registry.find<Counter>()->serial;
        const int b = registry.find<Counter>()->serial;
        QCOMPARE(b, a + 1);
        QCOMPARE(registry.kindOf(typeid(Counter)), ServiceRegistry::Kind::Factory);
        QVERIFY(!registry.remove<Counter>());
    }

    // Each side falls back on its own: a stored value is kept only when it is a positive finite
    // number within the bounds. For example, "text" keeps height 600 but takes width 400, and
    // "below the minimum" rejects 199 and 12. With a known screen, a side larger than it falls
    // back: 1000.5 exceeds 1000, so the height becomes 800, while 1600 equals the width and is
    // kept. When the screen is smaller than the default of 400 by 800, the default is reduced to
    // 360 by 640.
    void windowSizeDefaultsAndFallbacks_data() {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QSizeF>("available");  // the screen's room; invalid for unknown
        QTest::addColumn<QSizeF>("expected");
        const QSizeF unknown;
        const QSizeF screen(1600, 1000);
        QTest::newRow("absent") << QVariant() << QVariant() << unknown << QSizeF(400, 800);
        QTest::newRow("stored") << QVariant(1024.5) << QVariant(700) << unknown
                                << QSizeF(1024.5, 700);
        QTest::newRow("text") << QVariant("wide") << QVariant(600) << unknown << QSizeF(400, 600);
        QTest::newRow("negative") << QVariant(-5) << QVariant(0) << unknown << QSizeF(400, 800);
        QTest::newRow("map") << QVariant(QVariantMap{{"w", 1}}) << QVariant(true) << unknown
                             << QSizeF(400, 800);
        QTest::newRow("fits the screen")
            << QVariant(1600) << QVariant(999.5) << screen << QSizeF(1600, 999.5);
        QTest::newRow("far wider than the screen")
            << QVariant(99999999) << QVariant(700) << screen << QSizeF(400, 700);
        QTest::newRow("taller than the screen")
            << QVariant(500) << QVariant(1000.5) << screen << QSizeF(500, 800);
        QTest::newRow("below the minimum")
            << QVariant(199) << QVariant(12) << screen << QSizeF(400, 800);
        QTest::newRow("infinite") << QVariant(qInf()) << QVariant(700) << unknown
                                  << QSizeF(400, 700);
        QTest::newRow("small screen cuts the default")
            << QVariant() << QVariant() << QSizeF(360, 640) << QSizeF(360, 640);
    }
    // Every row writes its raw variants into a fresh store inside its own temporary directory, so
    // rows share no file. The info line that readWindowSize logs is expected rather than treated
    // as stray output.
    void windowSizeDefaultsAndFallbacks() {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QSizeF, available);
        QFETCH(QSizeF, expected);
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath("p.json"));
        store.setValue("window_size_width", width);
        store.setValue("window_size_height", height);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Window size, width: .* height: .*"));
        QCOMPARE(LocalConfigService(store).readWindowSize(available), expected);
    }

    // A termination signal becomes a request on the event loop; until it is read, a second one
    // has its default effect (ending a program whose loop is stuck); afterwards the handlers
    // are gone.
    void quitSignalsReachTheEventLoop_data() {
        // Signal numbers are stored as plain ints because the column holds the number that is
        // raised and then compared against the emitted argument.
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void quitSignalsReachTheEventLoop() {
        QFETCH(int, signal);
        // Whether the signal has its default effect.
        const auto isDefault = [](int number) {
            struct sigaction current {};
            // Passing nullptr as the new action only reads the current disposition, so the check
            // leaves the handlers as they are.
            sigaction(number, nullptr, &current);
            return current.sa_handler == SIG_DFL;
        };
        {
            // The scope bounds this object's lifetime. Its destruction is what the checks after
            // the block expect to restore both default dispositions.
            QuitSignals signals_;
            QVERIFY(signals_.isListening());
            QVERIFY(!isDefault(signal));
            QSignalSpy requested(&signals_, &QuitSignals::quitRequested);
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Quitting on signal"));
            // std::raise runs the handler synchronously in this thread. By the next line, the
            // handler is expected to have reset the signal to its default and scheduled an alarm.
            std::raise(signal);
            QVERIFY(isDefault(signal));                      // a second one is not caught
            // alarm returns the seconds left on any earlier alarm and replaces it. A positive
            // result shows the handler armed one, and re-arming keeps it pending for the event
            // loop to cancel.
            QVERIFY(alarm(QuitSignals::kGraceSeconds) > 0);  // armed until the loop reads it
            // QTRY_COMPARE spins the event loop until the spy records the single emission. That
            // emission carries the raised signal number as its first argument.
            QTRY_COMPARE(requested.size(), 1);
            QCOMPARE(requested.at(0).at(0).toInt(), signal);
        }
        QVERIFY(isDefault(SIGTERM));
        QVERIFY(isDefault(SIGINT));
        // alarm(0) cancels and returns the remaining seconds, so 0 shows the alarm was already
        // cancelled when the request was handled.
        QCOMPARE(alarm(0), 0u);  // the event loop got there: no alarm left
    }

    // The first store is destroyed before the second opens the same path, so the values must have
    // reached the file. The exact log text shows that a fractional height is logged unrounded.
    void windowSizeRoundTrips() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        {
            PreferenceStore store(path);
            LocalConfigService(store).writeWindowSize(QSizeF(640, 480.5));
        }
        PreferenceStore store(path);
        QTest::ignoreMessage(QtInfoMsg, "Window size, width: 640 height: 480.5");
        QCOMPARE(LocalConfigService(store).readWindowSize(), QSizeF(640, 480.5));
    }

    // registerScheme issues exactly two writes, in order: an empty "URL Protocol" value under the
    // scheme's key, then the open command. That command is the executable path quoted with native
    // separators, followed by " \"%1\"".
    void linkSchemeValues() {
        FakeRegistryWriter writer;
        LinkSchemeRegistration::registerScheme(writer, "/opt/cardloom/cardloom");
        QCOMPARE(writer.writes.size(), 2);
        QCOMPARE(writer.writes[0],
                 (QStringList{"Software\\Classes\\cardloom", "URL Protocol", QString()}));
        QCOMPARE(writer.writes[1],
                 (QStringList{"Software\\Classes\\cardloom\\shell\\open\\command", QString(),
                              QDir::toNativeSeparators("\"/opt/cardloom/cardloom\"") + " \"%1\""}));
        // Nothing is written on this (non-Windows) build, whatever platform is forced.
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Windows);
#ifndef Q_OS_WIN
        // registerAtStartup is expected to return false here even with Windows forced through the
        // toggle.
        QVERIFY(!LinkSchemeRegistration::registerAtStartup("/opt/cardloom/cardloom"));
#endif
    }

    // Flags per platform name: apple covers both macos and ios, and only linux, windows and macos
    // count as desktop.
    void platformSwitches_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("apple");
        QTest::addColumn<bool>("windows");
        QTest::newRow("linux") << "linux" << true << false << false << false;
        QTest::newRow("windows") << "windows" << true << false << false << true;
        QTest::newRow("macos") << "macos" << true << false << true << false;
        QTest::newRow("android") << "android" << false << true << false << false;
        QTest::newRow("ios") << "ios" << false << true << true << false;
    }
    // The derived toggles follow the basic ones: large screen exactly when not mobile,
    // self-upgrade exactly when not Apple, and improvedChinesePrivacy false on all five rows.
    void platformSwitches() {
        QFETCH(QString, platform);
        QFETCH(bool, desktop);
        QFETCH(bool, mobile);
        QFETCH(bool, apple);
        QFETCH(bool, windows);
        FeatureToggle::setPlatformForTesting(FeatureToggle::platformFromName(platform));
        QCOMPARE(FeatureToggle::isDesktop(), desktop);
        QCOMPARE(FeatureToggle::isMobile(), mobile);
        QCOMPARE(FeatureToggle::isApple(), apple);
        QCOMPARE(FeatureToggle::isWindows(), windows);
        QCOMPARE(FeatureToggle::isLargeScreen(), !mobile);
        QCOMPARE(FeatureToggle::allowSelfUpgrade(), !apple);
        QCOMPARE(FeatureToggle::improvedChinesePrivacy(), false);
    }

    // The rows sit on the boundaries: widths up to 800 give one column, 801 to 1200 give two, and
    // 1201 gives three.
    void columnsOfScreen_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("phone") << 390.0 << 1;
        QTest::newRow("800") << 800.0 << 1;
        QTest::newRow("801") << 801.0 << 2;
        QTest::newRow("1200") << 1200.0 << 2;
        QTest::newRow("1201") << 1201.0 << 3;
    }
    void columnsOfScreen() {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(FeatureToggle::columnsOfScreen(width), columns);
    }

    // The action is expected to run from the event loop, not before DelayForResponse returns,
    // after about kDelayForResponseMs. The 5 ms slack allows for timer coarseness. Waiting another
    // 150 ms with runs still 1 shows it fires only once.
    void delayForResponseRunsOnceLater() {
        int runs = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 ranAfter = -1;
        DelayForResponse([&] {
            ++runs;
            ranAfter = clock.elapsed();
        });
        QCOMPARE(runs, 0);  // never synchronously
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
        QVERIFY(ranAfter >= kDelayForResponseMs - 5);
        QTest::qWait(150);
        QCOMPARE(runs, 1);
    }

    // Deleting the context before the delay elapses is expected to drop the action. After 200 ms
    // it still has not run, and the captured runs is still alive.
    void delayForResponseDropsActionOfDeadContext() {
        int runs = 0;
        auto* context = new QObject;
        DelayForResponse([&] { ++runs; }, context);
        delete context;
        QTest::qWait(200);
        QCOMPARE(runs, 0);
    }

    // Logger::format emits time= first, then level, msg and the fields in the order given. A plain
    // value such as abc stays bare, while values with spaces, quotes or newlines are quoted with
    // \" and \n escaped. The trailing space of msg is kept inside its quotes.
    void loggerWritesLogfmt() {
        const QString line = Logger::format(Logger::Level::Info, "createOrUpdateMetaCard ",
                                            {{"id", "abc"}, {"title", "say \"hi\"\nnow"}});
        QVERIFY(line.startsWith("time="));
        QVERIFY2(line.endsWith(" level=info msg=\"createOrUpdateMetaCard \" id=abc "
                               "title=\"say \\\"hi\\\"\\nnow\""),
                 qPrintable(line));
    }

    // A message is built only when its level is written: with the log off (release builds),
    // no message text is made at all.
    void loggerBuildsOnlyWrittenMessages_data() {
        // Each row sets a threshold. A message is built only at that level or more severe, listed
        // as debug, info, error; "off" builds none.
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<bool>>("built");  // debug, info, error
        QTest::newRow("off") << int(Logger::Level::Off) << QList<bool>{false, false, false};
        QTest::newRow("errors") << int(Logger::Level::Error) << QList<bool>{false, false, true};
        QTest::newRow("info") << int(Logger::Level::Info) << QList<bool>{false, true, true};
        QTest::newRow("all") << int(Logger::Level::Debug) << QList<bool>{true, true, true};
    }

    // Messages are passed as lambdas that set their flag only when invoked, so made records which
    // ones were built. The previous level is restored before QCOMPARE, because a failing QCOMPARE
    // returns at once and would otherwise leave the global level changed.
    void loggerBuildsOnlyWrittenMessages() {
        QFETCH(int, level);
        QFETCH(QList<bool>, built);
        const Logger::Level before = Logger::level();
        Logger::setLevel(Logger::Level(level));
        QList<bool> made{false, false, false};
        logger.debug([&] {
            made[0] = true;
            return QStringLiteral("d");
        });
        logger.info([&] {
            made[1] = true;
            return QStringLiteral("i");
        });
        logger.error([&] {
            made[2] = true;
            return QStringLiteral("e");
        });
        Logger::setLevel(before);
        QCOMPARE(made, built);
    }

    // set is expected to create the missing nested directories a/b/c. filePath joins with '/'. The
    // directory is reset at the end so that later tests do not see the temporary path.
    void dataDirectoryIsCreated() {
        QTemporaryDir dir;
        const QString nested = dir.filePath("a/b/c");
        DataDirectory::set(nested);
        QCOMPARE(DataDirectory::path(), nested);
        QVERIFY(QDir(nested).exists());
        QCOMPARE(DataDirectory::filePath("cardloom.db"), nested + "/cardloom.db");
        DataDirectory::set(QString());
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop the timer, spy and QTRY checks
// need.
QTEST_GUILESS_MAIN(TestShellServices)
#include "tst_shell_services.moc"
