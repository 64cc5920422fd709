#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

// What the benchmarks share.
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

// CPU time the calling thread has used, in seconds.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median CPU seconds of the calling thread for `run`, over `rounds` rounds, each after
// `prepare` (not timed).
inline double medianCpuSeconds(int rounds, const std::function<void()>& prepare,
                               const std::function<void()>& run) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        const double start = threadCpuSeconds();
        run();
        times.push_back(threadCpuSeconds() - start);
    }
    return median(times);
}

// "VmRSS" (resident now) or "VmHWM" (peak) from /proc/self/status, in MB; -1 elsewhere.
inline double statusMegabytes(const char* field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

// Starts the peak resident size ("VmHWM") again from the current one (Linux).
inline void resetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write("5");
    }
}

}  // namespace BenchSupport
