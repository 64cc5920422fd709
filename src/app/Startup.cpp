#include "app/Startup.h"

#include "app/AppRoutes.h"
#include "app/PreferenceDraftStorage.h"
#include "app/ScreenshotTaker.h"
#include "backup/SharedFileInbox.h"
#include "browse/HomeController.h"
#include "editor/EditorFactories.h"
#include "formula/FormulaTypesetter.h"
#include "hotkeys/GlobalHotKeys.h"
#include "link/LinkHandler.h"
#include "link/SingleInstance.h"
#include "model/CardCollection.h"
#include "shell/Console.h"
#include "shell/DataDirectory.h"
#include "shell/FeatureToggle.h"
#include "shell/HeapTuning.h"
#include "shell/LinkSchemeRegistration.h"
#include "shell/LocalConfigService.h"
#include "shell/LocalTimeZone.h"
#include "shell/PreferenceStore.h"
#include "shell/QuitSignals.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/TrashRepository.h"
#include "sync/SyncRegistration.h"
#include "theme/AppFonts.h"
#include "theme/AppTheme.h"
#include "theme/LanguageService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>

#include <cstdio>

namespace {

// "0:00:00.012345": hours, minutes, seconds and microseconds of an elapsed time.
QString formatElapsed(qint64 nanoseconds) {
    const qint64 micros = nanoseconds / 1000;
    const qint64 seconds = micros / 1000000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(micros % 1000000, 6, 10, QLatin1Char('0'));
}

struct Options {
    QString dataDir;
    QString screenshot;
    QString link;
    QStringList sharedFiles;
};

Options parseOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cardloom, notes on small linked cards"));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep the database and preferences in <dir>."),
                                     QStringLiteral("dir"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the window after start-up into the PNG <file> and exit."),
        QStringLiteral("file"));
    const QCommandLineOption sharedFile(
        QStringLiteral("shared-file"),
        QStringLiteral("Start as a phone does when <file> is shared into the program (a backup "
                       "to restore from)."),
        QStringLiteral("file"));
    parser.addOption(dataDir);
    parser.addOption(screenshot);
    parser.addOption(sharedFile);
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A cardloom:// link."));
    parser.process(app);
    Options options;
    options.dataDir = parser.value(dataDir);
    options.screenshot = parser.value(screenshot);
    options.sharedFiles = parser.values(sharedFile);
    const QStringList positional = parser.positionalArguments();
    options.link = positional.isEmpty() ? QString() : positional.first();
    return options;
}

}  // namespace

namespace Startup {

int run(int argc, char* argv[]) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    HeapTuning::keepLargeBlocksMapped();
    Console::install();
    LocalTimeZone::useCachedZone();

    // Charts need a widgets application object.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cardloom"));
    // Lets the desktop match the window with its launcher entry (and so its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("app.cardloom.Cardloom"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CARDLOOM_VERSION));
    const Options options = parseOptions(app);
    DataDirectory::set(options.dataDir);
    SharedFileInbox::instance().setInitialFiles(options.sharedFiles);

    // One running program per data folder: a second start hands its link to the first and
    // exits. A screenshot run is always a program of its own.
    SingleInstance* singleInstance = nullptr;
    if (options.screenshot.isEmpty()) {
        singleInstance =
            new SingleInstance(SingleInstance::serverNameFor(DataDirectory::path()), &app);
        if (singleInstance->handOver(options.link)) {
            qInfo().noquote() << "Cardloom is running already: handed the link over to it";
            return 0;
        }
        if (!singleInstance->listen()) {
            qWarning().noquote() << "Cannot answer other starts of Cardloom on"
                                 << singleInstance->serverName();
        }
    }
    LinkHandler::instance()->setInitialLink(options.link);

    auto& registry = ServiceRegistry::instance();
    auto preferences = registry.putPermanent(std::make_shared<PreferenceStore>(
        DataDirectory::filePath(QLatin1String(PreferenceStore::kFileName))));

    // The database object opens its file at the first statement, not now.
    auto database = registry.putPermanentUnowned(MyDatabase::instance());
    static PreferenceDraftStorage drafts(*preferences);
    registry.putPermanent(std::make_shared<MetaCardRepository>(*database, drafts));
    registry.putPermanent(std::make_shared<ProjectRepository>(*database));
    registry.putPermanent(std::make_shared<TrashRepository>(*database));
    // The parents and tags inputs of the editor: a new controller at every lookup.
    registerEditorFactories();
    registerAppRoutes();
    // The cloud backup service; the home page starts it.
    registerSyncService(*preferences);
    // One formula engine for every view; it starts only when the first formula is shown. With a
    // chosen data folder its cache file stays there too.

    auto* typesetter =
        options.dataDir.isEmpty()
            ? new FormulaTypesetter(&app)
            : new FormulaTypesetter(DataDirectory::filePath(QStringLiteral("formula-cache")), &app);
    registry.putPermanentUnowned(*typesetter);

    QSizeF windowSize(LocalConfigService::kDefaultWidth, LocalConfigService::kDefaultHeight);
    if (FeatureToggle::isDesktop()) {
        // A remembered size the screen cannot show counts as none.
        const QScreen* screen = QGuiApplication::primaryScreen();
        windowSize = LocalConfigService(*preferences)
                         .readWindowSize(screen ? QSizeF(screen->availableSize()) : QSizeF());
        // Nothing of an earlier run stays registered; the frame registers the hot keys.
        GlobalHotKeys::instance()->unregisterGlobalHotKey();
    }

    // Fonts, language and theme before the first view is built.
    AppFonts::load();
    LanguageService::instance()->applyStoredLanguage();
    AppTheme::instance()->setMode(ThemeService::userThemeMode(*preferences));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    LinkSchemeRegistration::registerAtStartup(QCoreApplication::applicationFilePath());

    qInfo().noquote() << "Initialize time:  " + formatElapsed(stopwatch.nsecsElapsed());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));  // where the Cardloom module's files live
    engine.setInitialProperties({{QStringLiteral("width"), windowSize.width()},
                                 {QStringLiteral("height"), windowSize.height()}});
    engine.load(QUrl(QStringLiteral("qrc:/Cardloom/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "The user interface failed to load\n");
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window) {
        window->requestActivate();
        if (singleInstance) {
            // A second start: its link opens here, and the window comes to the front.
            QObject::connect(singleInstance, &SingleInstance::messageReceived, window,
                             [window](const QString& link) {
                                 window->show();
                                 window->raise();
                                 window->requestActivate();
                                 LinkHandler::instance()->linkArrived(link);
                             });
        }
        // One line when the card list first reaches the screen: how long a start takes for the
        // user.
        // With a threaded render loop several swaps may be queued before the first is handled:
        // the flag keeps it to one line.
        auto reported = std::make_shared<QMetaObject::Connection>();
        auto done = std::make_shared<bool>(false);
        *reported = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=, &stopwatch] {
            auto& services = ServiceRegistry::instance();
            if (*done || !services.has<CardCollection>()) {
                return;
            }
            *done = true;
            // The home list reads its first cards as it is created, so this frame shows them;
            // the rest of a large collection comes later.
            const qsizetype count = services.find<CardCollection>()->metaCards().size();
            qInfo().noquote() << QStringLiteral(
                                     "First frame with the card list: %1 cards, %2 ms after start")
                                     .arg(count)
                                     .arg(stopwatch.elapsed());
            QObject::disconnect(*reported);
            if (services.has<HomeController>() && !services.find<HomeController>()->isComplete()) {
                const auto home = services.find<HomeController>();
                home->readTheRest();  // the first cards are on screen
                auto read = std::make_shared<QMetaObject::Connection>();
                *read = QObject::connect(
                    home.get(), &HomeController::completeChanged, window, [=, &stopwatch] {
                        qInfo().noquote() << QStringLiteral(
                                                 "Every card read: %1 cards, %2 ms after "
                                                 "start")
                                                 .arg(home->metaCards().size())
                                                 .arg(stopwatch.elapsed());
                        QObject::disconnect(*read);
                    });
            }
        });
    }
    if (!options.screenshot.isEmpty()) {
        if (!window) {
            std::fprintf(stderr, "No window to take a screenshot of\n");
            return 1;
        }
        new ScreenshotTaker(window, options.screenshot, &app);
    }
    // SIGTERM and SIGINT quit as closing the window does: whatever waits for its delayed write
    // (drafts on quitting, then the preference file) is written before the program ends.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app,
                     [] { QCoreApplication::quit(); });
    const int code = app.exec();
    preferences->flush();
    return code;
}

}  // namespace Startup
