#include "editor/TextDiff.h"

#include <algorithm>
#include <cstring>

namespace {

// How many code units `a` and `b` share at their start (`fromEnd`: at their end), up to `limit`.
qsizetype shared(const QString& a, const QString& b, qsizetype limit, bool fromEnd) {
    constexpr qsizetype kBlock = 256;
    const QChar* pa = a.constData() + (fromEnd ? a.size() : 0);
    const QChar* pb = b.constData() + (fromEnd ? b.size() : 0);
    qsizetype n = 0;
    while (n < limit) {
        const qsizetype step = std::min(kBlock, limit - n);
        const QChar* xa = fromEnd ? pa - n - step : pa + n;
        const QChar* xb = fromEnd ? pb - n - step : pb + n;
        if (std::memcmp(xa, xb, std::size_t(step) * sizeof(QChar)) == 0) {
            n += step;
            continue;
        }
        // The difference is within this block: find it one unit at a time.
        for (qsizetype i = 0; i < step; ++i) {
            const qsizetype k = fromEnd ? step - 1 - i : i;
            if (xa[k] != xb[k]) {
                return n + i;
            }
        }
        return n + step;
    }
    return limit;
}

}  // namespace

TextDiff TextDiff::between(const QString& before, const QString& after) {
    TextDiff diff;
    const qsizetype shortest = std::min(before.size(), after.size());
    diff.head = shared(before, after, shortest, false);
    diff.tail = shared(before, after, shortest - diff.head, true);
    return diff;
}
