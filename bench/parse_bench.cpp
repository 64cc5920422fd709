// Parse throughput of the card body parser over generated bodies (mixed English and Chinese,
// emphasis, bullets, formulas, references), next to md4c parsing the same UTF-8 bytes in the
// same run. Throughput is MB/s of UTF-8 input. "parse" starts from the decoded QString (bodies
// come out of the database as QString); "decode+parse" includes QString::fromUtf8.
// Also times single 1 MB bodies, ordinary and adversarial, to show linear behaviour. Times are
// the thread's CPU time, best of several rounds.

#include "markup/TextCompiler.h"
#include "markup/TextParser.h"

#ifdef CARDLOOM_HAVE_MD4C
#include <md4c.h>
#endif

#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// Thread CPU time: the machine may be shared, and time spent waiting for a core is not ours.
double cpuSeconds() {
    // Seconds and nanoseconds are joined into one double; only the difference between two readings
    // is ever used.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// word() draws from this pool in about two of every three calls.
const char* const kEnglish[] = {"the",   "card",   "note",    "idea",  "linear", "parser",
                                "quick", "reads",  "between", "marks", "every",  "body",
                                "small", "review", "formula", "graph", "memory", "project"};
// Each entry is three bytes per character in UTF-8, so Chinese-heavy bodies carry more bytes per
// QString unit than English ones.
const char* const kChinese[] = {"卡片", "笔记", "想法", "线性", "解析", "快速",
                                "阅读", "标记", "每个", "正文", "公式", "项目"};
// line() picks from this array with bounded(5), so it must keep exactly five entries.
const char* const kFormulas[] = {"x^2+y^2=z^2", "\\frac{1}{2}", "\\sum_{i=0}^{n} i",
                                 "e^{i\\pi}+1=0", "\\sqrt{a+b}"};

// Everything comes from one seeded QRandomGenerator, so the same seed and the same sequence of
// calls give the same text on every run.
class Generator {
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    QString word() {
        // One word in three is Chinese: one to three entries run together with no spaces between
        // them.
        if (m_random.bounded(3) == 0) {
            QString w;
            const int n = 1 + m_random.bounded(3);
            for (int i = 0; i < n; ++i) {
                w += QString::fromUtf8(kChinese[m_random.bounded(int(std::size(kChinese)))]);
            }
            return w;
        }
        return QString::fromLatin1(kEnglish[m_random.bounded(int(std::size(kEnglish)))]);
    }

    // Joins the words with single spaces; zero words gives an empty string.
    QString phrase(int words) {
        QStringList parts;
        for (int i = 0; i < words; ++i) {
            parts << word();
        }
        return parts.join(u' ');
    }

    QString line() {
        // One line in twelve is a lone display formula; otherwise, one line in three opens as a
        // bullet and then gets 3 to 12 pieces.
        if (m_random.bounded(12) == 0) {
            return "$$" + QString::fromLatin1(kFormulas[m_random.bounded(5)]) + "$$";
        }
        QString out = m_random.bounded(3) == 0 ? QStringLiteral("* ") : QString();
        const int pieces = 3 + m_random.bounded(10);
        for (int i = 0; i < pieces; ++i) {
            if (i > 0) {
                out += u' ';
            }
            // Cases 0 to 4 each have a 1-in-14 chance (bold, italic, bold italic, double-bracket
            // link, inline formula); the other 9 in 14 are plain phrases of one to six words.
            switch (m_random.bounded(14)) {
                case 0:
                    out += "**" + phrase(1 + m_random.bounded(3)) + "**";
                    break;
                case 1:
                    out += "*" + phrase(1 + m_random.bounded(2)) + "*";
                    break;
                case 2:
                    out += "***" + word() + "***";
                    break;
                case 3:
                    out += "[[" + phrase(1 + m_random.bounded(2)) + "]]";
                    break;
                case 4:
                    out += "$$" + QString::fromLatin1(kFormulas[m_random.bounded(5)]) + "$$";
                    break;
                default:
                    out += phrase(1 + m_random.bounded(6));
            }
        }
        return out;
    }

    // Adds whole lines until the length reaches the target, so it can overshoot by up to one line;
    // one separator in four is a blank line.
    QString body(int approximateLength) {
        QString out;
        while (out.size() < approximateLength) {
            if (!out.isEmpty()) {
                out += m_random.bounded(4) == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n");
            }
            out += line();
        }
        return out;
    }

    // Gives lowest through highest - 1; for example, bounded(80, 3000) yields 80 to 2999.
    int bounded(int lowest, int highest) { return lowest + m_random.bounded(highest - lowest); }

private:
    QRandomGenerator m_random;
};

// Seconds of one pass of `pass`, timed over at least `minSeconds`.
double timePass(const std::function<void()>& pass, double minSeconds) {
    // Repeats the pass until at least minSeconds of CPU time have gone by, always at least once,
    // and returns the mean. For example, a 0.15 s pass with minSeconds 0.4 runs three times,
    // giving 0.45 / 3 = 0.15.
    int passes = 0;
    const double start = cpuSeconds();
    double elapsed = 0;
    do {
        pass();
        ++passes;
        elapsed = cpuSeconds() - start;
    } while (elapsed < minSeconds);
    return elapsed / passes;
}

// Keeps the lowest mean, since interference can only add time.
double bestPass(const std::function<void()>& pass, double minSeconds = 0.4, int rounds = 5) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        best = std::min(best, timePass(pass, minSeconds));
    }
    return best;
}

// The contenders run in turns, round after round, so that a busy machine slows them alike;
// each keeps its best round.
struct Contender {
    const char* name;
    std::function<void()> pass;
    // Starts huge so that the first round always replaces it.
    double best = 1e300;
};

// Each round runs every contender once, in order, before the next round starts.
void race(std::vector<Contender>& contenders, int rounds = 7, double minSeconds = 0.3) {
    for (int round = 0; round < rounds; ++round) {
        for (Contender& c : contenders) {
            c.best = std::min(c.best, timePass(c.pass, minSeconds));
        }
    }
}

// Every pass adds to this, and main's exit code reads it, so the parsing always has an observable
// result.
size_t g_sink = 0;

// Counts top-level children; a ParseException counts as one, so an input that throws still
// completes its timed pass.
void parseBody(const QString& body) {
    try {
        g_sink += TextParser(body).parse().children.size();
    } catch (const ParseException&) {
        ++g_sink;
    }
}

#ifdef CARDLOOM_HAVE_MD4C
// Each callback returns 0 so md4c keeps going; blocks and spans are counted on both enter and
// leave.
int onBlock(MD_BLOCKTYPE, void*, void*) {
    ++g_sink;
    return 0;
}
int onSpan(MD_SPANTYPE, void*, void*) {
    ++g_sink;
    return 0;
}
int onText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE size, void*) {
    g_sink += size;
    return 0;
}
// The flags turn on $ math spans and wiki links so md4c sees the generated formulas and [[ ]]
// links as syntax; no debug-log callback is given.
const MD_PARSER kMd4c = {0,       MD_FLAG_LATEXMATHSPANS | MD_FLAG_WIKILINKS,
                         onBlock, onBlock,
                         onSpan,  onSpan,
                         onText,  nullptr,
                         nullptr};
#endif

double mb(size_t bytes) {
    return double(bytes) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    // "--profile": only parse the corpus for a while (for perf record).
    const bool profile = argc > 1 && std::string_view(argv[1]) == "--profile";
    // A fixed seed gives every run the same corpus, and the later ordinary 1 MB body comes from
    // the same generator.
    Generator generator(42);
    std::vector<QString> bodies;
    std::vector<QByteArray> utf8;
    size_t totalBytes = 0;
    // Bodies of 80 to 2999 units are added until the UTF-8 total reaches 4 MB, which the last body
    // may pass; bodies and utf8 stay aligned by index.
    while (totalBytes < 4'000'000) {
        bodies.push_back(generator.body(generator.bounded(80, 3000)));
        utf8.push_back(bodies.back().toUtf8());
        totalBytes += utf8.back().size();
    }
    std::printf("corpus: %zu bodies, %.2f MB UTF-8\n", bodies.size(), mb(totalBytes));

    if (profile) {
        // A single pass of at least five seconds over the corpus, with no contenders and no
        // report.
        timePass(
            [&] {
                for (const QString& body : bodies) {
                    parseBody(body);
                }
            },
            5.0);
        return 0;
    }
    std::vector<Contender> contenders;
    // Order matters: the ratios below read index 0 as parse and index 1 as decode+parse, and they
    // read md4c as the last entry.
    contenders.push_back({"cardloom parse", [&] {
                              for (const QString& body : bodies) {
                                  parseBody(body);
                              }
                          }});
    contenders.push_back({"cardloom decode+parse", [&] {
                              for (const QByteArray& bytes : utf8) {
                                  parseBody(QString::fromUtf8(bytes));
                              }
                          }});
    contenders.push_back(
        {"cardloom parse+render", [&] {
             for (const QString& body : bodies) {
                 // Each body's count of compiled runs feeds the sink.
                 g_sink += TextCompiler(body).buildRichText({}, true, {}, true).runs.size();
             }
         }});
#ifdef CARDLOOM_HAVE_MD4C
    contenders.push_back({"md4c parse", [&] {
                              for (const QByteArray& bytes : utf8) {
                                  md_parse(bytes.constData(), MD_SIZE(bytes.size()), &kMd4c,
                                           nullptr);
                              }
                          }});
#endif
    // By default, seven interleaved rounds of at least 0.3 s each.
    race(contenders);
    for (const Contender& c : contenders) {
        // Throughput is corpus megabytes divided by the best seconds per pass; for example, 4.0 MB
        // in 0.02 s gives 200 MB/s.
        std::printf("%-24s %8.1f MB/s\n", c.name, mb(totalBytes) / c.best);
    }
#ifdef CARDLOOM_HAVE_MD4C
    // This is md4c's time over ours, so a ratio above 1.00 means the card parser took less time.
    const double md4c = contenders.back().best;
    std::printf("ratio parse / md4c:          %.2fx\n", md4c / contenders[0].best);
    std::printf("ratio decode+parse / md4c:   %.2fx\n", md4c / contenders[1].best);
#else
    std::printf("md4c not found: no comparison\n");
#endif

    // Single 1 MB bodies: an ordinary one, and ones that make a naive parser rescan.
    struct Case {
        const char* name;
        QString body;
    };
    std::vector<Case> cases;
    // The length is counted in UTF-16 units, while the report prints UTF-8 bytes.
    cases.push_back({"ordinary", generator.body(700'000)});
    // Repeats the piece until there are at least `units` units. For example, "**a " (4 units)
    // needs 1,000,000 / 4 + 1 = 250,001 copies, giving 1,000,004 units.
    const auto repeat = [](const QString& piece, qsizetype units) {
        return piece.repeated(units / piece.size() + 1);
    };
    cases.push_back({"unclosed ** on one line", repeat("**a ", 1'000'000)});
    cases.push_back({"unclosed *** on one line", repeat("***a ", 1'000'000)});
    cases.push_back({"unclosed [[ on one line", repeat("[[a ", 1'000'000)});
    // The opening $$ is never closed, and the body holds many single $ signs.
    cases.push_back({"unclosed $$", "$$" + repeat("a $ b ", 1'000'000)});
    // The fourth character is a no-break space.
    cases.push_back({"blank lines and spaces", repeat("\n \t\u00a0", 1'000'000)});
    cases.push_back({"stars", QString(1'000'000, u'*')});
    cases.push_back({"bold with many italics", "**" + repeat("*a* b ", 1'000'000) + "**"});
    for (const Case& c : cases) {
        // The UTF-8 size is measured once, outside the timing.
        const size_t bytes = c.body.toUtf8().size();
        // Best of three rounds, each at least 0.2 s long.
        const double seconds = bestPass([&] { parseBody(c.body); }, 0.2, 3);
        std::printf("1 MB body, %-26s %7.2f ms (%.2f MB UTF-8, %.0f MB/s)\n", c.name, seconds * 1e3,
                    mb(bytes), mb(bytes) / seconds);
    }
    // The exit code is 1 only if the sink happens to equal 42.
    return g_sink == 42 ? 1 : 0;
}
