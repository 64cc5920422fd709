// Editing a large card in the real edit screen: the app's window and QML views, its services on
// a temporary data folder, a card with a body of 200,000 characters (and one of 20,000 for
// scale), typed into with real key events in the middle of the body.
//
// Figures, each beside its floors measured in the same run (the same screen on a short card,
// and a bare QML TextArea holding the same text):
//   open             from the navigation call to the first frame showing the edit screen
//   keystroke p95    from a key press to the frame that shows it, keys 40 ms apart; and the
//                    process's CPU time over the same span (what the key costs when the
//                    machine is busy with other work)
//   longest stall    the longest the event loop was busy at once while typing (delayed work
//                    such as draft writes included)
//   idle CPU         share of one core used over 3 s without input, after typing
//   RSS growth       resident memory after typing the keys less before, against the body size
//   heap growth      the same for the blocks malloc has handed out (what is kept, without the
//                    free memory the heap holds on to), and the resident growth once the heap
//                    gave its free memory back
// Goals for the large body: open <= 300 ms, keystroke p95 <= 16 ms, idle CPU about 0, RSS
// growth <= 10 times the body.
//   edit_bench [--keys N] [--size CHARACTERS]
#include "BenchBodies.h"

#include "app/AppRoutes.h"
#include "app/Navigation.h"
#include "app/PreferenceDraftStorage.h"
#include "editor/EditorFactories.h"
#include "formula/FormulaTypesetter.h"
#include "shell/DataDirectory.h"
#include "shell/HeapTuning.h"
#include "shell/PreferenceStore.h"
#include "shell/Router.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "theme/AppFonts.h"
#include "theme/AppTheme.h"
#include "theme/LanguageService.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(CardloomPlugin)

namespace {

constexpr int kKeyGapMs = 40;

struct Figures {
    double openMs = 0;
    double keyP95Ms = 0;
    double keyCpuP95Ms = 0;  // the process's CPU time from the key to its frame
    double stallMs = 0;
    double idleCpu = 0;  // share of one core
    double rssGrowthBytes = 0;
    double heapGrowthBytes = 0;     // of the blocks malloc holds for the program
    double trimmedGrowthBytes = 0;  // RSS growth once the heap gave its free memory back
};

double residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The bytes of the blocks malloc has handed out and not had back (glibc; 0 elsewhere): set
// beside the resident size, it tells memory kept from memory the heap keeps free.
double heapInUseBytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(std::min<double>(double(values.size() - 1), p * values.size()));
    return values[at];
}

// Runs the event loop until `done` holds (checked after each pass) or `timeoutMs` passed. The
// loop sleeps while nothing happens; a short timer wakes it to check.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(2);
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for `ms`, sleeping while nothing happens.
void spinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest time the event loop was busy at once while it runs: the largest gap between the
// ticks of a 1 ms timer (its own lateness included).
class StallWatch : public QObject {
public:
    StallWatch() {
        m_ticks.setTimerType(Qt::PreciseTimer);
        connect(&m_ticks, &QTimer::timeout, this, [this] {
            longest = std::max(longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
        m_since.start();
        m_ticks.start(1);
    }
    double longest = 0;

private:
    QTimer m_ticks;
    QElapsedTimer m_since;
};

// Counts the frames a window shows.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(QQuickWindow* window) {
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { ++frames; }, Qt::DirectConnection);
    }
    int frames = 0;
};

// Types `keys` characters into `window` (whose focused field is ready), one each kKeyGapMs,
// and measures the latency to the next frame, the longest stall and the memory growth.
void typeInto(QQuickWindow* window, FrameCounter& counter, int keys, Figures& figures) {
    const QString letters = QStringLiteral("typing a few words into the middle of the card ");
    // A few keys first: the first keystroke builds what typing needs.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(window, letters.at(i).toLatin1());
        spinFor(kKeyGapMs);
    }
    spinFor(500);
    const double rssBefore = residentBytes();
    const double heapBefore = heapInUseBytes();
    std::vector<double> latencies;
    std::vector<double> cpuTimes;
    StallWatch stall;
    for (int i = 0; i < keys; ++i) {
        const QChar c = letters.at(i % letters.size());
        const int framesBefore = counter.frames;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuSeconds();
        QTest::keyClick(window, c.toLatin1());
        window->requestUpdate();
        spinUntil([&] { return counter.frames > framesBefore; }, 5000);
        const double latency = timer.nsecsElapsed() / 1e6;
        latencies.push_back(latency);
        cpuTimes.push_back(1000 * (cpuSeconds() - cpuBefore));
        spinFor(std::max(1, kKeyGapMs - int(latency)));
    }
    // Delayed work (drafts, the preference file) is part of typing.
    spinFor(500);
    figures.keyP95Ms = percentile(latencies, 0.95);
    figures.keyCpuP95Ms = percentile(cpuTimes, 0.95);
    figures.stallMs = stall.longest;
    figures.rssGrowthBytes = residentBytes() - rssBefore;
    figures.heapGrowthBytes = heapInUseBytes() - heapBefore;
    HeapTuning::giveBackFreeMemory();
    figures.trimmedGrowthBytes = residentBytes() - rssBefore;
}

double idleCpu() {
    spinFor(1000);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spinFor(3000);
    return (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);
}

// The visible item named `name` under `item`, looked up through the visual tree (screens pushed
// onto the navigation stack have no QObject parent to find them by).
QQuickItem* findVisibleItem(QQuickItem* item, const QString& name) {
    if (!item->isVisible()) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findVisibleItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* currentContentArea(QQuickWindow* window) {
    return findVisibleItem(window->contentItem(), QStringLiteral("contentTextArea"));
}

// The edit screen of the app, on a card with `body`.
Figures measureEditScreen(QQuickWindow* window, const QString& body, int keys) {
    Figures figures;
    auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
    MetaCard card{.title = QStringLiteral("Large"), .content = body};
    MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
    FrameCounter counter(window);
    spinUntil([&] { return !currentContentArea(window); });
    spinFor(300);

    QElapsedTimer timer;
    timer.start();
    Navigation::instance()->toEditCardScreen({}, card.id);
    QQuickItem* area = nullptr;
    int framesAtArea = 0;
    spinUntil([&] {
        if (!area && (area = currentContentArea(window))) {
            framesAtArea = counter.frames;
        }
        return area && counter.frames > framesAtArea;
    });
    figures.openMs = timer.nsecsElapsed() / 1e6;
    if (!area) {
        std::fprintf(stderr, "The edit screen did not open (frames shown: %d)\n", counter.frames);
        std::exit(1);
    }

    spinFor(800);  // the screen's transition and formulas
    area->forceActiveFocus();
    area->setProperty("cursorPosition", int(body.size() / 2));
    spinFor(100);
    typeInto(window, counter, keys, figures);
    figures.idleCpu = idleCpu();

    Router::instance()->back();
    spinFor(500);
    MyDatabase::instance().transaction([&] { repository->deleteMetaCardById(card.id); });
    return figures;
}

// A bare QML TextArea in a scrolling view with the same text, in a window of the same size.
Figures measureBareTextArea(QQmlEngine& engine, const QSize& size, const QString& body, int keys) {
    Figures figures;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport QtQuick.Controls\n"
        "Window { visible: true\n"
        " property alias area: area\n"
        " Flickable { anchors.fill: parent; contentHeight: area.height; contentWidth: width\n"
        "  TextArea { id: area; width: parent.width; wrapMode: TextEdit.Wrap;\n"
        "   textFormat: TextEdit.PlainText; font.pixelSize: 15 } } }\n",
        QUrl());
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}}));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return figures;
    }
    FrameCounter counter(window);
    auto* area = object->property("area").value<QQuickItem*>();
    area->setProperty("text", body);
    spinUntil([&] { return counter.frames > 0; });
    figures.openMs = timer.nsecsElapsed() / 1e6;
    window->requestActivate();
    spinFor(300);
    area->forceActiveFocus();
    area->setProperty("cursorPosition", int(body.size() / 2));
    typeInto(window, counter, keys, figures);
    figures.idleCpu = idleCpu();
    return figures;
}

void printRow(const char* what, double value, double shortBody, double bare, const char* unit,
              const char* goal) {
    std::printf(
        "  %-22s %9.1f %-3s (short body %7.1f, bare TextArea %7.1f)  ratio %6.1f to the "
        "short body  %s\n",
        what, value, unit, shortBody, bare, shortBody > 0 ? value / shortBody : 0.0, goal);
}

}  // namespace

int main(int argc, char** argv) {
    // As the app does.
    HeapTuning::keepLargeBlocksMapped();
    // Frames are drawn on this thread and as soon as asked, so a key's frame is timed whole.
    qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    // Without a platform asked for: no window shown, and Qt Quick's software renderer, which
    // draws only what changed; so the figures are the app's work rather than the rasteriser's
    // (a software OpenGL redraws the whole window on every frame, even for a cursor blink).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
            qputenv("QT_QUICK_BACKEND", "software");
        }
    }
    QApplication app(argc, argv);
    int keys = 200;
    std::vector<qsizetype> sizes = {20000, 200000};
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--keys") == 0) {
            keys = std::max(10, atoi(argv[i + 1]));
        } else if (qstrcmp(argv[i], "--size") == 0) {
            sizes = {std::max(1000, atoi(argv[i + 1]))};
        }
    }
    QTemporaryDir dir;
    DataDirectory::set(dir.path());
    auto& registry = ServiceRegistry::instance();
    auto preferences = registry.putPermanent(std::make_shared<PreferenceStore>(
        DataDirectory::filePath(QLatin1String(PreferenceStore::kFileName))));
    static PreferenceDraftStorage drafts(*preferences);
    registry.putPermanentUnowned(MyDatabase::instance());
    registry.putPermanent(std::make_shared<MetaCardRepository>(MyDatabase::instance(), drafts));
    registry.putPermanent(std::shared_ptr<FormulaTypesetter>(
        new FormulaTypesetter(DataDirectory::filePath(QStringLiteral("formula-cache")))));
    registerEditorFactories();
    registerAppRoutes();
    AppFonts::load();
    LanguageService::instance()->applyStoredLanguage();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const QSize size(800, 900);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(
        {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    engine.load(QUrl(QStringLiteral("qrc:/Cardloom/Main.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "The app's window did not load\n");
        return 1;
    }
    window->requestActivate();
    spinFor(1500);

    const QString shortBody = makeBenchBody(300);
    std::printf("edit screen, %d keys %d ms apart, window %dx%d, platform %s, renderer %s\n", keys,
                kKeyGapMs, size.width(), size.height(), qPrintable(QGuiApplication::platformName()),
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty()
                               ? QStringLiteral("default")
                               : QQuickWindow::sceneGraphBackend()));
    const Figures small = measureEditScreen(window, shortBody, keys);
    for (const qsizetype length : sizes) {
        const QString body = makeBenchBody(length);
        const Figures large = measureEditScreen(window, body, keys);
        const Figures bare = measureBareTextArea(engine, size, body, keys);
        const double bodyBytes = double(body.toUtf8().size());
        std::printf("body of %lld characters:\n", static_cast<long long>(length));
        printRow("open", large.openMs, small.openMs, bare.openMs, "ms",
                 length >= 200000 ? "goal <= 300 ms" : "");
        printRow("keystroke p95", large.keyP95Ms, small.keyP95Ms, bare.keyP95Ms, "ms",
                 length >= 200000 ? "goal <= 16 ms" : "");
        printRow("keystroke CPU p95", large.keyCpuP95Ms, small.keyCpuP95Ms, bare.keyCpuP95Ms, "ms",
                 "");
        printRow("longest stall", large.stallMs, small.stallMs, bare.stallMs, "ms", "");
        printRow("idle CPU", 100 * large.idleCpu, 100 * small.idleCpu, 100 * bare.idleCpu, "%",
                 "goal about 0");
        printRow("RSS growth (MB)", large.rssGrowthBytes / 1e6, small.rssGrowthBytes / 1e6,
                 bare.rssGrowthBytes / 1e6, "MB", "");
        printRow("heap in use growth", large.heapGrowthBytes / 1e6, small.heapGrowthBytes / 1e6,
                 bare.heapGrowthBytes / 1e6, "MB", "");
        printRow("RSS growth, heap trimmed", large.trimmedGrowthBytes / 1e6,
                 small.trimmedGrowthBytes / 1e6, bare.trimmedGrowthBytes / 1e6, "MB", "");
        std::printf("  %-22s %9.1f x the body (bare TextArea %.1f x)  %s\n", "RSS growth",
                    large.rssGrowthBytes / bodyBytes, bare.rssGrowthBytes / bodyBytes,
                    length >= 200000 ? "goal <= 10 x" : "");
        std::fflush(stdout);
    }
    return 0;
}
