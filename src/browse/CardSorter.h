#pragma once

#include "browse/CardSortMode.h"
#include "model/MetaCard.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <vector>

// The orders of card lists: by one key of a sort mode, and the waterfall's shuffle.
//
// Both work on the list they are given, in place, and return it: a caller that must not reorder
// a shared list passes a copy. Keys are computed once per card into a plain array that is then
// sorted, so a sort costs little more than sorting that array.
namespace CardSorter {

// Sorts by the key of `mode`: times by instant, counts and lengths as integers; ascending puts
// the smallest or earliest first. There is no secondary key (cards with equal keys keep their
// relative order). `random` leaves the list untouched. A card without a time sorts as earlier
// than any time.
QList<MetaCard>& sortCards(QList<MetaCard>& cards, CardSortMode mode, bool ascending);

// The positions of the cards in the order sortCards gives, without moving them: a screen that
// shows a sorted copy of a list builds it in this order.
std::vector<quint32> sortedOrder(const QList<MetaCard>& cards, CardSortMode mode, bool ascending);

// The key of every card for `mode` (for `random`, zeros), in list order.
std::vector<qint64> sortKeys(const QList<MetaCard>& cards, CardSortMode mode);

// Puts the cards in id order (code units, ascending), then shuffles them with Fisher-Yates
// driven by ShuffleRandom seeded with `seed`: for i from the last index down to 1, j uniform in
// 0..i, swap i and j. The same set of cards and the same seed give the same order on every
// platform, whatever order the cards came in.
QList<MetaCard>& stableShuffle(QList<MetaCard>& cards, quint64 seed);
// The positions of the cards in the order stableShuffle gives, without moving them.
std::vector<quint32> shuffledOrder(const QList<MetaCard>& cards, quint64 seed);

// The cards of `cards` at the positions `order`, in that order (copies sharing their data).
QList<MetaCard> inOrder(const QList<MetaCard>& cards, const std::vector<quint32>& order);

// Reorders `cards` so that position i holds the card that was at `order[i]`; `order` must be a
// permutation of the positions.
void applyOrder(QList<MetaCard>& cards, const std::vector<quint32>& order);

}  // namespace CardSorter

// The shuffle's pseudo-random generator: SplitMix64 (Steele, Lea and Flood, 2014), the state
// starting at the seed, with unbiased draws below a bound by rejection. Plain 64-bit integer
// arithmetic, so every platform and compiler gives the same sequence for a seed.
class ShuffleRandom {
public:
    explicit ShuffleRandom(quint64 seed) : m_state(seed) {}

    quint64 next() {
        m_state += 0x9E3779B97F4A7C15ULL;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in 0..bound-1 (bound > 0): draws below 2^64 mod bound are thrown away, so every
    // value is equally likely.
    quint64 bounded(quint64 bound) {
        const quint64 threshold = (0 - bound) % bound;
        for (;;) {
            const quint64 r = next();
            if (r >= threshold) {
                return r % bound;
            }
        }
    }

private:
    quint64 m_state;
};
