#include "browse/CardSorter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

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

// The sizes of one relation list of each card. A list's size lies in its own block on the heap,
// one block per card in no useful order: the blocks a few cards ahead are asked for early, so
// the walk waits on memory for many of them at once instead of for each in turn.
std::vector<qint64> countKeys(const QList<MetaCard>& cards, CardLinks MetaCard::*list) {
    constexpr qsizetype kAhead = 16;
    const qsizetype n = cards.size();
    const MetaCard* data = cards.constData();
    std::vector<qint64> keys(static_cast<size_t>(n));
    for (qsizetype i = 0; i < std::min(kAhead, n); ++i) {
        (data[i].*list).prefetch();
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            (data[i + kAhead].*list).prefetch();
        }
        keys[size_t(i)] = qint64((data[i].*list).size());
    }
    return keys;
}

// Sorts integers in place: nothing to do for integers in order already (edit times often come so);
// a comparison sort for a few; otherwise a radix sort of 11-bit digits over the bits the
// integers use, least significant digit first, skipping digits they all share: a few passes
// over the array instead of the many rounds of comparisons.
void sortIntegers(std::vector<quint64>& values) {
    const size_t n = values.size();
    if (n < 2) {
        return;
    }
    size_t descents = 0;
    quint64 all = 0;
    for (size_t i = 0; i < n; ++i) {
        all |= values[i];
        descents += i > 0 && values[i] < values[i - 1];
    }
    if (descents == 0) {
        return;
    }
    if (n < 256) {
        std::sort(values.begin(), values.end());
        return;
    }
    constexpr int kDigitBits = 11;
    constexpr size_t kBuckets = size_t(1) << kDigitBits;
    const int digits = (std::bit_width(all) + kDigitBits - 1) / kDigitBits;
    std::vector<quint32> counts(size_t(digits) * kBuckets, 0);
    for (quint64 value : values) {
        for (int d = 0; d < digits; ++d) {
            ++counts[size_t(d) * kBuckets + size_t((value >> (d * kDigitBits)) & (kBuckets - 1))];
        }
    }
    std::vector<quint64> other(n);
    for (int d = 0; d < digits; ++d) {
        quint32* count = counts.data() + size_t(d) * kBuckets;
        const int shift = d * kDigitBits;
        if (count[(values[0] >> shift) & (kBuckets - 1)] == n) {
            continue;  // every key has this digit
        }
        quint32 start = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const quint32 c = count[b];
            count[b] = start;
            start += c;
        }
        for (quint64 value : values) {
            other[count[(value >> shift) & (kBuckets - 1)]++] = value;
        }
        values.swap(other);
    }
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
        sortIntegers(packed);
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
    // Each id's text lies on the heap: those a few cards ahead are asked for early.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n && ascii; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(cards[qsizetype(i + kAhead)].id.constData());
        }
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
    sortIntegers(packed);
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

}  // namespace

namespace CardSorter {

std::vector<qint64> sortKeys(const QList<MetaCard>& cards, CardSortMode mode) {
    switch (mode) {
        case CardSortMode::random:
            return std::vector<qint64>(static_cast<size_t>(cards.size()), 0);
        case CardSortMode::createdAt:
            return timeKeys(cards, true);
        case CardSortMode::updatedAt:
            return timeKeys(cards, false);
        case CardSortMode::childCount:
            return countKeys(cards, &MetaCard::to);
        case CardSortMode::parentCount:
            return countKeys(cards, &MetaCard::from);
        case CardSortMode::backlinkCount:
            return countKeys(cards, &MetaCard::referenced);
        case CardSortMode::linkCount:
            return countKeys(cards, &MetaCard::references);
        case CardSortMode::contentLength:
            return keysOf(cards, [](const MetaCard& c) { return qint64(c.content.utf16Size()); });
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
        // A second walk runs a few steps ahead along the cycle and asks for the cards it meets,
        // so that many are on their way from memory while one moves (past the cycle's end it
        // goes round again, harmlessly).
        constexpr int kAhead = 8;
        quint32 ahead = order[size_t(start)];
        for (int step = 0; step < kAhead; ++step) {
            prefetch(ahead);
            ahead = order[ahead];
        }
        qsizetype to = start;
        for (;;) {
            placed[size_t(to)] = true;
            const quint32 from = order[size_t(to)];
            if (from == quint32(start)) {
                std::memcpy(bytes(data + to), held, sizeof(MetaCard));
                break;
            }
            prefetch(ahead);
            ahead = order[ahead];
            std::memcpy(bytes(data + to), bytes(data + from), sizeof(MetaCard));
            to = from;
        }
    }
}

}  // namespace CardSorter
