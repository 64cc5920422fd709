// Statistics of a collection: Stats::calc over the generated collections of 10k and 100k cards
// (CollectionGenerator: creation times over five years, each card updated between its creation
// and the generator's "now", with parents, children and references), loaded as the app holds
// them, next to a floor measured in the same run on the same cards: one plain loop that reads
// both times of every card and adds one to a pre-sized array indexed by the day number of each.
// Times are the thread's CPU time (so that time slices given to other processes on a busy machine
// do not count), best of several rounds; each round times the floor and then calc, and the
// median of the rounds' own ratios is printed too.

#include "GeneratedCollection.h"
#include "model/MetaCard.h"
#include "shell/LocalTimeZone.h"
#include "stats/Stats.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Milliseconds of CPU time this thread has used.
double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

constexpr int kRounds = 25;

QList<MetaCard> loadedCards(qsizetype count) {
    MyDatabase database(MyDatabase::constructDb(GeneratedCollection::file(count)));
    return AllCardsReader(database).readAllCards().cards;
}

// The floor: both times read, one count each into an array by day number.
double floorMs(const QList<MetaCard>& cards, const QDateTime& now, qint64* checksum) {
    const double start = threadMs();
    const qint64 last = now.date().toJulianDay();
    const qint64 first = last - 6 * 366;
    std::vector<qint32> created(size_t(last - first + 1), 0);
    std::vector<qint32> updated(size_t(last - first + 1), 0);
    for (const MetaCard& card : cards) {
        ++created[size_t(card.createdAt->date().toJulianDay() - first)];
        ++updated[size_t(card.updatedAt->date().toJulianDay() - first)];
    }
    const double ms = threadMs() - start;
    *checksum = created[created.size() / 2] + updated[updated.size() / 2];
    return ms;
}

double calcMs(const QList<MetaCard>& cards, const QDateTime& now, qint64* checksum) {
    const double start = threadMs();
    Stats stats(cards, now);
    stats.calc();
    const double ms = threadMs() - start;
    *checksum = stats.createdRangesByDay.isEmpty() ? 0 : stats.createdRangesByDay.last().total;
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    LocalTimeZone::useCachedZone();
    QCoreApplication app(argc, argv);
    const QDateTime now = GeneratedCollection::generatedNow().toLocalTime();
    for (qsizetype count : {qsizetype(10000), qsizetype(100000)}) {
        const QList<MetaCard> cards = loadedCards(count);
        std::vector<double> floors;
        std::vector<double> calcs;
        std::vector<double> ratios;  // each round's calc over its own floor
        qint64 sink = 0;
        for (int round = 0; round < kRounds; ++round) {
            qint64 checksum = 0;
            floors.push_back(floorMs(cards, now, &checksum));
            sink += checksum;
            calcs.push_back(calcMs(cards, now, &checksum));
            sink += checksum;
            ratios.push_back(calcs.back() / floors.back());
        }
        std::sort(ratios.begin(), ratios.end());
        const double floor = *std::min_element(floors.begin(), floors.end());
        const double calc = *std::min_element(calcs.begin(), calcs.end());
        std::printf(
            "%lld cards: calc %.2f ms, floor %.2f ms, ratio %.2f (median of the rounds' own ratios "
            "%.2f) (checksum %lld)\n",
            static_cast<long long>(count), calc, floor, calc / floor, ratios[ratios.size() / 2],
            static_cast<long long>(sink));
    }
    return 0;
}
