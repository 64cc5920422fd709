// Formula typesetting costs: engine start-up (on the worker thread), a formula typeset for the
// first time, one drawn again from the cache file, and one answered from memory.
//   typeset_bench [--rounds N]
#include "formula/FormulaEngine.h"
#include "formula/FormulaSvg.h"
#include "formula/FormulaTypesetter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// One corpus entry. `tex` is UTF-8 TeX source; `display` selects the Display style in `requestFor`
// and the engine's display flag in the last section.
struct Formula {
    const char* tex;
    bool display;
};

// What card bodies typically hold: short inline formulas, some display ones.
const Formula kCorpus[] = {
    {"x^2", false},
    {"a_i", false},
    {"\\alpha + \\beta = \\gamma", false},
    {"E = mc^2", false},
    {"\\frac{1}{2}", false},
    {"\\sqrt{2}", false},
    {"x \\in \\mathbb{R}", false},
    {"f(x) = ax^2 + bx + c", false},
    {"\\sin^2\\theta + \\cos^2\\theta = 1", false},
    {"e^{i\\pi} + 1 = 0", false},
    {"\\lim_{n \\to \\infty} a_n", false},
    {"O(n \\log n)", false},
    {"\\vec{v} \\cdot \\vec{w}", false},
    {"\\nabla \\times \\mathbf{B}", false},
    {"p \\implies q", false},
    {"A \\cup B", false},
    {"\\forall \\varepsilon > 0", false},
    {"\\mathrm{d}x", false},
    {"\\hat{\\theta}", false},
    {"\\binom{n}{k}", false},
    {"\\log_2 n", false},
    {"\\{x \\mid x > 0\\}", false},
    {"\\Delta G = \\Delta H - T\\Delta S", false},
    {"\\mathcal{O}(1)", false},
    {"\\overline{z}", false},
    {"\\mu \\pm \\sigma", false},
    {"P(A \\mid B)", false},
    {"\\text{中文} x", false},
    {"H_2O", false},
    {"\\langle \\psi | \\phi \\rangle", false},
    {"\\frac{n(n+1)}{2}", true},
    {"\\sum_{i=1}^{n} i^2 = \\frac{n(n+1)(2n+1)}{6}", true},
    {"\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}", true},
    {"x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}", true},
    {"\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}", true},
    {"\\det(A - \\lambda I) = 0", true},
    {"\\prod_{p \\text{ prime}} \\frac{1}{1 - p^{-s}}", true},
    {"\\overbrace{1 + 2 + \\cdots + n}^{n \\text{ terms}}", true},
    {"f(x) = \\begin{cases} 1 & x > 0 \\\\ 0 & x \\le 0 \\end{cases}", true},
    {"\\left( \\sum_{k=1}^n a_k b_k \\right)^2 \\le \\sum a_k^2 \\sum b_k^2", true},
    {"\\frac{\\partial u}{\\partial t} = \\alpha \\nabla^2 u", true},
    {"A \\xrightarrow{f} B \\xrightarrow{g} C", true},
    {"\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1", true},
    {"\\mathbb{E}[X] = \\sum_x x\\,P(X = x)", true},
    {"\\oint_C \\mathbf{F} \\cdot d\\mathbf{r} = \\iint_S (\\nabla \\times \\mathbf{F}) \\cdot "
     "d\\mathbf{S}",
     true},
    {"\\begin{aligned} a &= b + c \\\\ d &= e + f \\end{aligned}", true},
    {"e^x = \\sum_{n=0}^{\\infty} \\frac{x^n}{n!}", true},
    {"\\underbrace{a + b}_{\\text{sum}}", true},
    {"\\sqrt[3]{\\frac{a^3 + b^3}{2}}", true},
    {"\\left\\| x \\right\\|_2 = \\sqrt{\\sum_i x_i^2}", true},
};

// The x-height in pixels, used by every request and by `render`: 0.442 * 16 = 7.072, printed as
// 7.07.
constexpr qreal kXHeight = 0.442 * 16;

// All three passes over `FormulaTypesetter` build their requests here with the same x-height, so
// the later passes ask for exactly what the first pass typeset.
FormulaRequest requestFor(const Formula& formula, qreal xHeight = kXHeight) {
    FormulaRequest request;
    // UTF-8 decoding matters for entries such as the one with `\text{中文}`.
    request.tex = QString::fromUtf8(formula.tex);
    request.style = formula.display ? FormulaStyle::Display : FormulaStyle::Inline;
    request.xHeight = xHeight;
    return request;
}

struct Stats {
    double median, p90, max;
};

// Takes the vector by value because it sorts it. Nearest rank, without interpolation: with 50
// samples, the median is `values[25]` and p90 is `values[45]`; with 1 sample, all three are
// `values[0]`.
Stats statsOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        return {0, 0, 0};
    }
    return {values[values.size() / 2], values[values.size() * 9 / 10], values.back()};
}

// `%-44s` pads the label so the columns line up; lines without a goal end after the max column.
void print(const char* what, const Stats& s, const char* goal = "") {
    std::printf("%-44s median %9.4f ms   p90 %9.4f ms   max %9.4f ms %s\n", what, s.median, s.p90,
                s.max, goal);
}

// `nsecsElapsed` keeps fractions of a millisecond; the memory hits would show as 0 with whole
// milliseconds.
double millisecondsSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// CPU time in milliseconds: on a busy machine it shows the work apart from the waiting.
double cpuMilliseconds(clockid_t clock) {
    // Zero-initialised, so a failing `clock_gettime` gives 0 rather than garbage.
    // `CLOCK_PROCESS_CPUTIME_ID` adds up all threads, the worker included;
    // `CLOCK_THREAD_CPUTIME_ID` counts the calling thread only.
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    // `QGuiApplication` needs a platform plugin. "offscreen" lets the benchmark run without a
    // display, unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    int rounds = 3;
    const QStringList args = app.arguments();
    const qsizetype roundsAt = args.indexOf(QStringLiteral("--rounds"));
    // `roundsAt > 0` skips index 0, the program path, and a value must follow the flag; otherwise
    // `rounds` stays 3.
    if (roundsAt > 0 && roundsAt + 1 < args.size()) {
        // `toInt` gives 0 for text that is not a number, so `--rounds abc` and `--rounds 0` both
        // become 1.
        rounds = std::max(1, args[roundsAt + 1].toInt());
    }
    // The folder, and with it the cache file, survives both typesetter scopes and is removed when
    // `main` returns.
    QTemporaryDir dir;
    const QString cacheFile = dir.filePath(QStringLiteral("formula-cache"));
    const int count = int(std::size(kCorpus));
    std::printf("corpus: %d formulas (%d display), x-height %.2f px\n", count,
                int(std::count_if(std::begin(kCorpus), std::end(kCorpus),
                                  [](const Formula& f) { return f.display; })),
                kXHeight);

    // Engine start-up, measured on the worker; the calling thread only queues it.
    {
        // The cache path is in a fresh temporary folder, so no cache file exists yet and every
        // formula in the next loop is typeset from scratch.
        FormulaTypesetter typesetter(cacheFile);
        QEventLoop loop;
        qint64 loadMs = -1;
        // The handler is connected before `preload` so the signal cannot be missed. A failed load
        // leaves `loadMs` at -1, which is printed as is.
        QObject::connect(&typesetter, &FormulaTypesetter::engineLoaded, [&](qint64 ms, bool ok) {
            loadMs = ok ? ms : -1;
            loop.quit();
        });
        QElapsedTimer call;
        call.start();
        // Only the queueing is timed here; the load itself runs on the worker and is reported
        // through `engineLoaded`.
        typesetter.preload();
        const double callMs = millisecondsSince(call);
        loop.exec();
        std::printf("engine start-up on the worker: %lld ms (the calling thread spent %.4f ms)\n",
                    static_cast<long long>(loadMs), callMs);

        // First typesetting of every formula, end to end (queue, typeset, draw, hand back).
        std::vector<double> uncached;
        int failures = 0;
        // The process clock includes the worker's work, so the difference divided by `count` is
        // the mean CPU time per formula across threads, apart from any waiting in the wall-clock
        // figures.
        const double cpuBefore = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        for (const Formula& formula : kCorpus) {
            QElapsedTimer timer;
            timer.start();
            // Blocks until the image is handed back. A failed formula is still timed, and it is
            // reported and counted.
            const FormulaImage image = typesetter.typesetAndWait(requestFor(formula));
            uncached.push_back(millisecondsSince(timer));
            if (!image.ok()) {
                ++failures;
                std::printf("  failed: %s: %s\n", formula.tex, qPrintable(image.error));
            }
        }
        const double cpuPerFormula =
            (cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) / count;
        print("uncached, first time each (end to end)", statsOf(uncached), "(goal <= 15 ms)");
        std::printf("  CPU time per formula (mean, all threads): %.2f ms\n", cpuPerFormula);

        // Served from memory: the synchronous answer a view gets while painting.
        std::vector<double> memory;
        // `rounds * 10` passes: with the default 3, that is 30 × 50 = 1500 samples.
        for (int round = 0; round < rounds * 10; ++round) {
            for (const Formula& formula : kCorpus) {
                const FormulaRequest request = requestFor(formula);
                QElapsedTimer timer;
                timer.start();
                // The synchronous lookup answers from memory; an empty answer is counted with the
                // failures.
                const std::optional<FormulaImage> image = typesetter.request(request);
                memory.push_back(millisecondsSince(timer));
                if (!image) {
                    ++failures;
                }
            }
        }
        print("cached in memory (synchronous)", statsOf(memory), "(goal <= 0.1 ms)");
        // The count covers both the uncached pass and the memory pass.
        if (failures) {
            std::printf("%d failures\n", failures);
        }
    }

    // A later run: drawn from the cache file, the engine never starts.
    {
        // A new typesetter on the same cache file starts with nothing in memory, so each answer
        // comes from the file or from the engine; `engineStarted()` afterwards tells which.
        FormulaTypesetter typesetter(cacheFile);
        std::vector<double> disk;
        for (const Formula& formula : kCorpus) {
            QElapsedTimer timer;
            timer.start();
            // The image is discarded and not checked: only the time is recorded.
            typesetter.typesetAndWait(requestFor(formula));
            disk.push_back(millisecondsSince(timer));
        }
        print("from the cache file (end to end)", statsOf(disk));
        std::printf("engine started in the later run: %s\n",
                    typesetter.engineStarted() ? "yes" : "no");
    }

    // Where the time goes, on this thread: MathJax with a warm engine, then parsing and drawing.
    {
        // The engine is driven directly on this thread, without the typesetter's worker, cache or
        // memory.
        FormulaEngine engine;
        const double loadStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        engine.load();
        std::printf("engine start-up, CPU time: %.0f ms\n",
                    cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - loadStart);
        std::vector<double> typeset;
        std::vector<double> typesetCpu;
        std::vector<QByteArray> svgs;
        // Every round runs, but only the last one is recorded; earlier rounds warm the engine up.
        // With `rounds` set to 1, the single round is recorded.
        for (int round = 0; round < rounds; ++round) {
            for (const Formula& formula : kCorpus) {
                QElapsedTimer timer;
                timer.start();
                const double cpuStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
                FormulaEngine::Result result =
                    engine.typeset(QString::fromUtf8(formula.tex), formula.display);
                if (round == rounds - 1) {
                    typeset.push_back(millisecondsSince(timer));
                    typesetCpu.push_back(cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
                    // The last round's SVGs, one per formula, feed the parsing and drawing timings
                    // below.
                    svgs.push_back(std::move(result.svg));
                }
            }
        }
        print("MathJax alone, warm engine", statsOf(typeset));
        print("MathJax alone, warm engine (CPU time)", statsOf(typesetCpu));
        std::vector<double> parse;
        std::vector<double> draw;
        for (const QByteArray& svg : svgs) {
            QElapsedTimer timer;
            timer.start();
            const FormulaSvg parsed = FormulaSvg::parse(svg);
            parse.push_back(millisecondsSince(timer));
            // `restart` starts a new interval, so drawing is timed apart from parsing.
            timer.restart();
            // Drawn at device pixel ratio 2.0 with the same x-height as the requests; the image is
            // discarded.
            parsed.render(kXHeight, Qt::black, 2.0);
            draw.push_back(millisecondsSince(timer));
        }
        print("SVG preparation", statsOf(parse));
        print("drawing at device pixel ratio 2", statsOf(draw));
    }
    return 0;
}
