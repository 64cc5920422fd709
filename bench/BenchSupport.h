#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <vector>

// What the benchmarks that draw text share.
namespace BenchSupport {

// No window is shown: run without a display unless a platform is asked for. Call it before the
// application object is made.
inline void runOffscreenUnlessAsked() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The N of "--rounds N" among the arguments (at least 1), else `fallback`.
inline int roundsOption(int argc, char** argv, int fallback) {
    int rounds = fallback;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return rounds;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace BenchSupport
