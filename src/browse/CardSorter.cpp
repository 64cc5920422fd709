#include "browse/CardSorter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kJulianDayOf1970 = 2440588;
constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// UTC offsets of local days, asked lazily. Converting a local date-time to an instant makes
// QDateTime ask the C library for the zone each time, which costs far more than sorting; but
// within a local day whose offset is the same at its start and at the next day's start, every
// wall-clock time is the instant minus that one offset. Offsets are probed at the start of
// every eighth day first and of single days only where two probes differ (zones do not change
// their offset and change it back within eight days).
class DayOffsets {
public:
    static constexpr qint64 kBlock = 8;
    static constexpr qint64 kMaxDays = 400000;  // about eleven centuries

    DayOffsets(qint64 firstDay, qint64 lastDay)
        : m_first(firstDay),
          m_starts(static_cast<size_t>(lastDay - firstDay + 2 * kBlock + 2), kUnknown) {}

    // The offset in seconds that holds for the whole local day, or none when it changes
    // within the day.
    std::optional<qint32> constantOffset(qint64 day) {
        const qint64 blockStart = m_first + ((day - m_first) / kBlock) * kBlock;
        const qint32 atBlockStart = startOffset(blockStart);
        if (atBlockStart == startOffset(blockStart + kBlock)) {
            return atBlockStart;
        }
        const qint32 atStart = startOffset(day);
        if (atStart == startOffset(day + 1)) {
            return atStart;
        }
        return std::nullopt;
    }

private:
    static constexpr qint32 kUnknown = std::numeric_limits<qint32>::min();

    qint32 startOffset(qint64 day) {
        qint32& slot = m_starts[static_cast<size_t>(day - m_first)];
        if (slot == kUnknown) {
            slot = QDateTime(QDate::fromJulianDay(day), QTime(0, 0)).offsetFromUtc();
        }
        return slot;
    }

    qint64 m_first;
    std::vector<qint32> m_starts;
};

// Instants (ms since 1970 UTC) of the cards' creation or edit times.
std::vector<qint64> timeKeys(const QList<MetaCard>& cards, bool created) {
    const qsizetype n = cards.size();
    std::vector<qint64> keys(static_cast<size_t>(n));
    // First the local wall-clock time of each local time; other times are instants already.
    std::vector<bool> local(static_cast<size_t>(n), false);
    qint64 firstDay = std::numeric_limits<qint64>::max();
    qint64 lastDay = std::numeric_limits<qint64>::min();
    for (qsizetype i = 0; i < n; ++i) {
        const MetaCard& card = cards[i];
        const OptionalTime& time = created ? card.createdAt : card.updatedAt;
        if (!time || !time->isValid()) {
            keys[i] = kNoTime;
            continue;
        }
        if (time->timeSpec() != Qt::LocalTime) {
            keys[i] = time->toMSecsSinceEpoch();
            continue;
        }
        const qint64 day = time->date().toJulianDay();
        keys[i] = day * kMsPerDay + time->time().msecsSinceStartOfDay();
        local[i] = true;
        firstDay = std::min(firstDay, day);
        lastDay = std::max(lastDay, day);
    }
    if (firstDay > lastDay) {
        return keys;
    }
    const bool fast = lastDay - firstDay <= DayOffsets::kMaxDays;
    std::optional<DayOffsets> offsets;
    if (fast) {
        offsets.emplace(firstDay, lastDay);
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (!local[i]) {
            continue;
        }
        const qint64 day = floorDiv(keys[i], kMsPerDay);
        const std::optional<qint32> offset = fast ? offsets->constantOffset(day) : std::nullopt;
        if (offset) {
            keys[i] = keys[i] - kJulianDayOf1970 * kMsPerDay - qint64(*offset) * 1000;
        } else {
            const MetaCard& card = cards[i];
            keys[i] = (created ? card.createdAt : card.updatedAt)->toMSecsSinceEpoch();
        }
    }
    return keys;
}

template <class Key>
std::vector<qint64> keysOf(const QList<MetaCard>& cards, Key key) {
    std::vector<qint64> keys;
    keys.reserve(static_cast<size_t>(cards.size()));
    for (const MetaCard& card : cards) {
        keys.push_back(key(card));
    }
    return keys;
}

// The positions of the cards in the order of their keys. Where the keys' spread leaves room,
// key and position are packed into one integer, so the sort is a sort of plain integers;
// positions break ties, which keeps cards with equal keys in their relative order.
std::vector<quint32> orderByKeys(const std::vector<qint64>& keys, bool ascending) {
    const size_t n = keys.size();
    std::vector<quint32> order(n);
    const auto [lowIt, highIt] = std::minmax_element(keys.begin(), keys.end());
    const quint64 low = quint64(*lowIt);
    const quint64 high = quint64(*highIt);
    const quint64 spread = high - low;
    if (spread <= quint64(n) * 4) {
        // Few distinct values (counts): a counting sort, in one pass over the keys.
        std::vector<quint32> starts(size_t(spread) + 2, 0);
        const auto slot = [&](qint64 key) {
            return size_t(ascending ? quint64(key) - low : high - quint64(key));
        };
        for (qint64 key : keys) {
            ++starts[slot(key) + 1];
        }
        for (size_t i = 1; i < starts.size(); ++i) {
            starts[i] += starts[i - 1];
        }
        for (size_t i = 0; i < n; ++i) {
            order[starts[slot(keys[i])]++] = quint32(i);
        }
        return order;
    }
    const int bits = std::max(1, int(std::bit_width(quint64(n - 1))));
    if (bits < 64 && (spread >> (64 - bits)) == 0) {
        std::vector<quint64> packed(n);
        for (size_t i = 0; i < n; ++i) {
            const quint64 k = ascending ? quint64(keys[i]) - low : high - quint64(keys[i]);
            packed[i] = (k << bits) | i;
        }
        std::sort(packed.begin(), packed.end());
        const quint64 mask = (quint64(1) << bits) - 1;
        for (size_t i = 0; i < n; ++i) {
            order[i] = quint32(packed[i] & mask);
        }
        return order;
    }
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        if (keys[a] != keys[b]) {
            return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
        }
        return a < b;
    });
    return order;
}

// The positions of the cards in ascending id order (code units). Ids are short ASCII texts:
// the first few code units of each are packed with its position into one integer and those are
// sorted; runs that share the packed units are then put in order by the whole ids.
std::vector<quint32> orderById(const QList<MetaCard>& cards) {
    const size_t n = static_cast<size_t>(cards.size());
    std::vector<quint32> order(n);
    if (n < 2) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    const auto byWholeId = [&](quint32 a, quint32 b) {
        const int c = QString::compare(cards[a].id, cards[b].id, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a < b;
    };
    const int bits = std::max(1, int(std::bit_width(quint64(n - 1))));
    const int units = (64 - bits) / 7;
    std::vector<quint64> packed(n);
    bool ascii = true;
    for (size_t i = 0; i < n && ascii; ++i) {
        const QString& id = cards[qsizetype(i)].id;
        const QChar* text = id.constData();
        const qsizetype length = id.size();
        quint64 key = 0;
        for (int u = 0; u < units; ++u) {
            const char16_t c = u < length ? text[u].unicode() : 0;
            if (c > 127) {
                ascii = false;
                break;
            }
            key = (key << 7) | c;
        }
        packed[i] = (key << bits) | i;
    }
    if (!ascii || units == 0) {
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), byWholeId);
        return order;
    }
    std::sort(packed.begin(), packed.end());
    const quint64 mask = (quint64(1) << bits) - 1;
    for (size_t i = 0; i < n; ++i) {
        order[i] = quint32(packed[i] & mask);
    }
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && (packed[end] >> bits) == (packed[start] >> bits)) {
            ++end;
        }
        if (end - start > 1) {
            std::sort(order.begin() + qsizetype(start), order.begin() + qsizetype(end), byWholeId);
        }
        start = end;
    }
    return order;
}

// How many bytes of a text are at or above each UTF-8 boundary.
struct ByteCounts {
    qsizetype atLeast80 = 0;
    qsizetype atLeastC0 = 0;
    qsizetype atLeastE0 = 0;
    qsizetype atLeastF0 = 0;
    qsizetype atLeastF8 = 0;

    void add(uchar b) {
        atLeast80 += b >= 0x80;
        atLeastC0 += b >= 0xC0;
        atLeastE0 += b >= 0xE0;
        atLeastF0 += b >= 0xF0;
        atLeastF8 += b >= 0xF8;
    }
};

#if defined(__SSE2__)
// Counts 16 bytes at a time into byte-wide counters, emptied into `counts` before they can
// overflow; returns how many bytes it took (a multiple of 16).
qsizetype countWide(const uchar* bytes, qsizetype n, ByteCounts& counts) {
    const __m128i flip = _mm_set1_epi8(char(0x80));
    // b >= X as a signed comparison of b ^ 0x80 with (X ^ 0x80) - 1.
    const __m128i above7F = _mm_set1_epi8(char(0x7F ^ 0x80));
    const __m128i aboveBF = _mm_set1_epi8(char(0xBF ^ 0x80));
    const __m128i aboveDF = _mm_set1_epi8(char(0xDF ^ 0x80));
    const __m128i aboveEF = _mm_set1_epi8(char(0xEF ^ 0x80));
    const __m128i aboveF7 = _mm_set1_epi8(char(0xF7 ^ 0x80));
    const __m128i zero = _mm_setzero_si128();
    const auto total = [&](__m128i counters) {
        const __m128i sums = _mm_sad_epu8(counters, zero);
        return qsizetype(_mm_cvtsi128_si32(sums)) + qsizetype(_mm_extract_epi16(sums, 4));
    };
    qsizetype i = 0;
    while (n - i >= 16) {
        __m128i c80 = zero, cC0 = zero, cE0 = zero, cF0 = zero, cF8 = zero;
        const qsizetype end = i + std::min<qsizetype>(255, (n - i) / 16) * 16;
        for (; i < end; i += 16) {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), flip);
            // A true comparison is -1: subtracting it counts one.
            c80 = _mm_sub_epi8(c80, _mm_cmpgt_epi8(v, above7F));
            cC0 = _mm_sub_epi8(cC0, _mm_cmpgt_epi8(v, aboveBF));
            cE0 = _mm_sub_epi8(cE0, _mm_cmpgt_epi8(v, aboveDF));
            cF0 = _mm_sub_epi8(cF0, _mm_cmpgt_epi8(v, aboveEF));
            cF8 = _mm_sub_epi8(cF8, _mm_cmpgt_epi8(v, aboveF7));
        }
        counts.atLeast80 += total(c80);
        counts.atLeastC0 += total(cC0);
        counts.atLeastE0 += total(cE0);
        counts.atLeastF0 += total(cF0);
        counts.atLeastF8 += total(cF8);
    }
    return i;
}
#endif

}  // namespace

namespace CardSorter {

qsizetype utf16Length(const QByteArray& utf8) {
    // Valid UTF-8 has one code unit per byte that does not continue a sequence, and two for a
    // four-byte sequence. Counting the bytes at or above 0x80, 0xC0, 0xE0, 0xF0 and 0xF8 gives
    // both, and tells whether the lead bytes announce exactly the continuation bytes there are;
    // when not, the text is decoded as it would be shown.
    const auto* bytes = reinterpret_cast<const uchar*>(utf8.constData());
    const qsizetype n = utf8.size();
    ByteCounts counts;
    qsizetype i = 0;
#if defined(__SSE2__)
    i = countWide(bytes, n, counts);
#endif
    for (; i < n; ++i) {
        counts.add(bytes[i]);
    }
    const qsizetype continuation = counts.atLeast80 - counts.atLeastC0;
    const qsizetype announced = counts.atLeastC0 + counts.atLeastE0 + counts.atLeastF0;
    if (counts.atLeastF8 == 0 && continuation == announced) {
        return n - continuation + counts.atLeastF0;
    }
    return QString::fromUtf8(utf8).size();
}

std::vector<qint64> sortKeys(const QList<MetaCard>& cards, CardSortMode mode) {
    switch (mode) {
        case CardSortMode::random:
            return std::vector<qint64>(static_cast<size_t>(cards.size()), 0);
        case CardSortMode::createdAt:
            return timeKeys(cards, true);
        case CardSortMode::updatedAt:
            return timeKeys(cards, false);
        case CardSortMode::childCount:
            return keysOf(cards, [](const MetaCard& c) { return qint64(c.to.size()); });
        case CardSortMode::parentCount:
            return keysOf(cards, [](const MetaCard& c) { return qint64(c.from.size()); });
        case CardSortMode::backlinkCount:
            return keysOf(cards, [](const MetaCard& c) { return qint64(c.referenced.size()); });
        case CardSortMode::linkCount:
            return keysOf(cards, [](const MetaCard& c) { return qint64(c.references.size()); });
        case CardSortMode::contentLength: {
            // Bodies lie scattered on the heap: the start of the next few is asked for early.
            std::vector<qint64> keys;
            keys.reserve(size_t(cards.size()));
            constexpr qsizetype kAhead = 4;
            for (qsizetype i = 0; i < cards.size(); ++i) {
                if (i + kAhead < cards.size()) {
                    const QByteArray& ahead = cards[i + kAhead].content.utf8();
                    for (qsizetype at = 0; at < std::min<qsizetype>(ahead.size(), 512); at += 64) {
                        __builtin_prefetch(ahead.constData() + at);
                    }
                }
                keys.push_back(qint64(utf16Length(cards[i].content.utf8())));
            }
            return keys;
        }
    }
    return {};
}

std::vector<quint32> sortedOrder(const QList<MetaCard>& cards, CardSortMode mode, bool ascending) {
    if (mode == CardSortMode::random || cards.size() < 2) {
        std::vector<quint32> order(size_t(cards.size()));
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    return orderByKeys(sortKeys(cards, mode), ascending);
}

QList<MetaCard>& sortCards(QList<MetaCard>& cards, CardSortMode mode, bool ascending) {
    if (mode == CardSortMode::random || cards.size() < 2) {
        return cards;
    }
    applyOrder(cards, sortedOrder(cards, mode, ascending));
    return cards;
}

std::vector<quint32> shuffledOrder(const QList<MetaCard>& cards, quint64 seed) {
    std::vector<quint32> order = orderById(cards);
    ShuffleRandom random(seed);
    for (size_t i = order.size(); i-- > 1;) {
        const size_t j = size_t(random.bounded(quint64(i) + 1));
        std::swap(order[i], order[j]);
    }
    return order;
}

QList<MetaCard>& stableShuffle(QList<MetaCard>& cards, quint64 seed) {
    if (cards.size() < 2) {
        return cards;
    }
    applyOrder(cards, shuffledOrder(cards, seed));
    return cards;
}

QList<MetaCard> inOrder(const QList<MetaCard>& cards, const std::vector<quint32>& order) {
    QList<MetaCard> result;
    result.reserve(qsizetype(order.size()));
    for (quint32 from : order) {
        result.append(cards[from]);
    }
    return result;
}

void applyOrder(QList<MetaCard>& cards, const std::vector<quint32>& order) {
    const qsizetype n = cards.size();
    Q_ASSERT(qsizetype(order.size()) == n);
    if (!cards.isDetached()) {
        // Another list shares these cards: build the new order from them instead.
        cards = inOrder(std::as_const(cards), order);
        return;
    }
    // Cards are relocatable (Qt moves them as bytes when a list grows), so the permutation moves
    // their bytes, each card once, along the cycles of the permutation: no reference count is
    // touched and no second array is needed.
    static_assert(QTypeInfo<MetaCard>::isRelocatable);
    MetaCard* data = cards.data();
    const auto bytes = [](MetaCard* card) { return static_cast<void*>(card); };
    const auto prefetch = [&](quint32 index) {
        const char* card = reinterpret_cast<const char*>(data + index);
        for (size_t line = 0; line < sizeof(MetaCard); line += 64) {
            __builtin_prefetch(card + line);
        }
        __builtin_prefetch(card + sizeof(MetaCard) - 1);
    };
    std::vector<bool> placed(size_t(n), false);
    alignas(MetaCard) unsigned char held[sizeof(MetaCard)];
    for (qsizetype start = 0; start < n; ++start) {
        if (placed[size_t(start)] || order[size_t(start)] == quint32(start)) {
            continue;
        }
        std::memcpy(held, bytes(data + start), sizeof(MetaCard));
        qsizetype to = start;
        for (;;) {
            placed[size_t(to)] = true;
            const quint32 from = order[size_t(to)];
            if (from == quint32(start)) {
                std::memcpy(bytes(data + to), held, sizeof(MetaCard));
                break;
            }
            // The cards two and three steps along the cycle, read while this one moves.
            const quint32 next = order[from];
            prefetch(order[next]);
            std::memcpy(bytes(data + to), bytes(data + from), sizeof(MetaCard));
            to = from;
        }
    }
}

}  // namespace CardSorter
