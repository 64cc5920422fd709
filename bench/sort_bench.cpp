// Ordering card lists: sortCards in each of its modes and stableShuffle, over the 100k cards of
// a generated collection, each next to a floor measured in the same run: std::sort of the same
// keys precomputed in a plain array of 64-bit integers (for the shuffle, the first eight code
// units of each id packed into one integer). The sorts work on an unshared copy of the list,
// made outside the timing; "order only" is the same ordering without moving the cards (the
// positions in order, which the list screens copy the cards by). Times are the thread's CPU time,
// median of several rounds.
//
// That floor neither reads the keys out of the cards nor moves a card, and where the keys come
// nearly in order already (edit times) it sorts a nearly sorted array. A second, fairer floor is
// printed next to it: the same work done on plain structs of a card's size with the key inline
// (read each key into an array with its position, std::sort that, and for the sorts that move
// cards, copy the structs into that order).

#include "BenchSupport.h"
#include "GeneratedCollection.h"
#include "browse/CardSorter.h"
#include "model/MetaCard.h"
#include "shell/LocalTimeZone.h"
#include "store/AllCardsReader.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype kCards = 100000;
constexpr int kRounds = 7;

QList<MetaCard> loadCards(const QString& path) {
    MyDatabase database(MyDatabase::constructDb(path));
    return AllCardsReader(database).readAllCards().cards;
}

// Median CPU seconds of `run` after `prepare` (not timed), over the rounds.
double measure(const std::function<void()>& prepare, const std::function<void()>& run) {
    return BenchSupport::medianCpuSeconds(kRounds, prepare, run);
}

void report(const char* name, double seconds, double floor, double fair) {
    std::printf(
        "%-36s %8.2f ms   floor %8.2f ms   ratio %.2fx   fair floor %8.2f ms   ratio %.2fx\n", name,
        seconds * 1e3, floor * 1e3, seconds / floor, fair * 1e3, seconds / fair);
}

// A card as a plain struct of the same size with its key inline.
struct PlainCard {
    qint64 key;
    char rest[sizeof(MetaCard) - sizeof(qint64)];
};

std::vector<PlainCard> plainCards(const std::vector<qint64>& keys) {
    std::vector<PlainCard> plain(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        plain[i].key = keys[i];
        plain[i].rest[0] = char(i);
    }
    return plain;
}

// The fair floor's work: the keys read with their positions and sorted (ties by position), then,
// when `moved` is given, the structs copied into that order.
void sortPlain(const std::vector<PlainCard>& plain, bool ascending, std::vector<PlainCard>* moved) {
    std::vector<std::pair<qint64, quint32>> keyed(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        keyed[i] = {ascending ? plain[i].key : ~plain[i].key, quint32(i)};
    }
    std::sort(keyed.begin(), keyed.end());
    if (moved) {
        moved->resize(plain.size());
        for (size_t i = 0; i < keyed.size(); ++i) {
            (*moved)[i] = plain[keyed[i].second];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    LocalTimeZone::useCachedZone();
    QCoreApplication app(argc, argv);
    const QList<MetaCard> cards = loadCards(GeneratedCollection::file(kCards));
    std::printf("%lld cards\n", static_cast<long long>(cards.size()));

    QList<MetaCard> work;
    const auto freshCopy = [&] {
        work = QList<MetaCard>();
        work = cards;
        work.detach();
    };
    std::vector<qint64> keys;
    std::vector<qint64> keysCopy;
    std::vector<PlainCard> moved;
    for (CardSortMode mode : CardSortModes::kAll) {
        if (mode == CardSortMode::random) {
            continue;
        }
        keys = CardSorter::sortKeys(cards, mode);
        const std::vector<PlainCard> plain = plainCards(keys);
        for (bool ascending : {false, true}) {
            const double floor =
                measure([&] { keysCopy = keys; },
                        [&] {
                            if (ascending) {
                                std::sort(keysCopy.begin(), keysCopy.end());
                            } else {
                                std::sort(keysCopy.begin(), keysCopy.end(), std::greater<>());
                            }
                        });
            const double fairMoving =
                measure([&] { moved.clear(); }, [&] { sortPlain(plain, ascending, &moved); });
            const double fairOrder = measure([] {}, [&] { sortPlain(plain, ascending, nullptr); });
            const double ours =
                measure(freshCopy, [&] { CardSorter::sortCards(work, mode, ascending); });
            const QByteArray name = (CardSortModes::name(mode) +
                                     (ascending ? QStringLiteral(" asc") : QStringLiteral(" desc")))
                                        .toUtf8();
            report(name.constData(), ours, floor, fairMoving);
            const double order = measure([] {},
                                         [&] {
                                             keysCopy.clear();
                                             const auto positions =
                                                 CardSorter::sortedOrder(cards, mode, ascending);
                                             keysCopy.push_back(positions.front());
                                         });
            report((QByteArray("  order only, ") + name).constData(), order, floor, fairOrder);
        }
    }

    std::vector<quint64> idKeys;
    idKeys.reserve(size_t(cards.size()));
    for (const MetaCard& card : cards) {
        quint64 key = 0;
        for (int i = 0; i < 8; ++i) {
            key = (key << 8) | (i < card.id.size() ? quint64(card.id[i].unicode() & 0xFF) : 0);
        }
        idKeys.push_back(key);
    }
    std::vector<quint64> idKeysCopy;
    const double shuffleFloor = measure([&] { idKeysCopy = idKeys; },
                                        [&] { std::sort(idKeysCopy.begin(), idKeysCopy.end()); });
    const std::vector<PlainCard> plainIds =
        plainCards(std::vector<qint64>(idKeys.begin(), idKeys.end()));
    const double shuffleFairMoving =
        measure([&] { moved.clear(); }, [&] { sortPlain(plainIds, true, &moved); });
    const double shuffleFairOrder = measure([] {}, [&] { sortPlain(plainIds, true, nullptr); });
    quint64 seed = 0;
    const double shuffle = measure(freshCopy, [&] { CardSorter::stableShuffle(work, seed++); });
    report("stableShuffle", shuffle, shuffleFloor, shuffleFairMoving);
    const double shuffleOrder =
        measure([] {}, [&] { idKeysCopy.assign(1, CardSorter::shuffledOrder(cards, seed++)[0]); });
    report("  order only, stableShuffle", shuffleOrder, shuffleFloor, shuffleFairOrder);

    // Where the rest goes: moving the cards themselves into a scattered order.
    std::vector<quint32> scattered = CardSorter::shuffledOrder(cards, 1);
    const double moving = measure(freshCopy, [&] { CardSorter::applyOrder(work, scattered); });
    std::printf("moving %lld cards of %zu bytes into a shuffled order: %.2f ms\n",
                static_cast<long long>(cards.size()), sizeof(MetaCard), moving * 1e3);
    return 0;
}
