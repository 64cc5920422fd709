// Loading the collection: the time to the first emission of the all-cards watch (every card
// with its tags, parents, children, references and backlinks) on generated collections of 10k
// and 100k cards, next to a floor measured in the same run: a bare sqlite3 loop stepping the
// same four queries the all-cards path issues and reading every column. Each measurement opens
// a fresh connection (outside the timing), so both read their pages through SQLite anew; times
// are wall-clock, median of several rounds. Peak memory is the process's maximum resident size
// so far (getrusage).
//
// Then the list of all cards kept up to date, with the home list model over it, as the home
// page has them: saves of one card (cards from the top, the middle and the end of the list) and
// the rename of a card a hundred others refer to, each timed from the start of its transaction
// until the kept list and the model have changed, and set against the first load of the same
// run; each is also split into its statements, its COMMIT (the journal's writes and syncs) and
// the update of the list and the model.
//
// Then the tags tab, which the home page makes with itself and which shows every tag with the
// number of its cards: the UI thread's CPU time of a save of one card (a body edited, a tag
// added, that tag removed) until the kept list, the home model and the tags tab have followed
// it, with the tags tab and without it; the difference is the tags tab's share of a save. Its
// floor is counting every tag link of the same file in a bare sqlite3 loop (what reading the
// counts afresh takes at the least), CPU time of the same thread in the same run.
//
// Generated files are kept next to the executable (bench_data/) and reused.

#include "BenchSupport.h"
#include "GeneratedCollection.h"
#include "browse/CardListModel.h"
#include "model/MetaCard.h"
#include "model/MetaCardMap.h"
#include "shell/LocalTimeZone.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/Sqlite.h"

#ifdef CARDLOOM_BENCH_TAGS_TAB
#include "browse/HomeController.h"
#include "model/TagCardCounts.h"
#include "project/TagsController.h"
#include "shell/ServiceRegistry.h"
#include "store/ConfigService.h"
#include "store/TagTables.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The floor: step the four queries and touch every column of every row.
double floorSeconds(const QString& path, qint64& checksum,
                    std::vector<double>* perQuery = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* const queries[] = {
        AllCardsReader::kListAllCardsSql, AllCardsReader::kListAllMetaCardTagRowsSql,
        AllCardsReader::kListAllEdgeRowsSql, AllCardsReader::kListAllReferenceRowsSql};
    std::vector<sqlite3_stmt*> statements;
    for (const char* query : queries) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
        statements.push_back(stmt);
    }
    QElapsedTimer timer;
    timer.start();
    for (sqlite3_stmt* stmt : statements) {
        const qint64 start = timer.nsecsElapsed();
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
                    checksum += sqlite3_column_int64(stmt, c);
                } else {
                    const unsigned char* text = sqlite3_column_text(stmt, c);
                    checksum += sqlite3_column_bytes(stmt, c) + (text ? text[0] : 0);
                }
            }
        }
        if (perQuery) {
            perQuery->push_back(double(timer.nsecsElapsed() - start) * 1e-6);
        }
    }
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    for (sqlite3_stmt* stmt : statements) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return seconds;
}

double firstEmissionSeconds(const QString& path, qsizetype& count) {
    MyDatabase database(MyDatabase::constructDb(path));
    database.connection().handle();  // opened (and its schema checked) before the timing
    MemoryDraftStorage drafts;
    MetaCardRepository repository(database, drafts);
    QElapsedTimer timer;
    timer.start();
    double seconds = -1;
    const Subscription watch = repository.watchListAllMetaCards([&](QList<MetaCard> cards) {
        if (seconds < 0) {
            seconds = double(timer.nsecsElapsed()) * 1e-9;
            count = cards.size();
        }
    });
    return seconds;
}

// Where the time of one load goes: the four reads and the assembly, one after another.
void breakdown(const QString& path) {
    {
        // The start of the all-cards path: the cards here, the links alongside.
        MyDatabase database(MyDatabase::constructDb(path));
        database.connection().handle();
        QElapsedTimer timer;
        timer.start();
        AllCardsReader::AllCards all = AllCardsReader(database).listAllCards();
        const double read = double(timer.nsecsElapsed()) * 1e-6;
        if (all.links) {
            MetaCardRepository::supplyRelations(all.cards, all.links->tags, all.links->edges,
                                                all.links->references);
        }
        std::printf("   cards with links read alongside %.1f ms (%s), then assembly %.1f ms\n",
                    read, all.links ? "used" : "not used",
                    double(timer.nsecsElapsed()) * 1e-6 - read);
    }
    MyDatabase database(MyDatabase::constructDb(path));
    database.connection().handle();
    QElapsedTimer timer;
    timer.start();
    auto lap = [&timer] { return double(timer.nsecsElapsed()) * 1e-6; };
    QList<MetaCard> cards = AllCardsReader(database).listMetaCardsWithoutRelations();
    const double t1 = lap();
    const CardPositions positions(cards);
    const CardTagLinks tags = AllCardsReader(database).listAllMetaCardTagLinks(positions);
    const double t2 = lap();
    const std::vector<CardLinkAt> edges = AllCardsReader(database).listAllEdgeLinks(positions);
    const double t3 = lap();
    const std::vector<CardLinkAt> references =
        AllCardsReader(database).listAllReferenceLinks(positions);
    const double t4 = lap();
    MetaCardRepository::supplyRelations(cards, tags, edges, references);
    const double t5 = lap();
    const MetaCardMap map(cards);  // the index by id the kept list carries
    const double t6 = lap();
    std::printf(
        "   breakdown: cards %.1f ms, positions and tags %.1f ms, parents %.1f ms, references %.1f "
        "ms, assembly %.1f ms, index by id %.1f ms (%lld tag links, %lld parent links, %lld "
        "references)\n",
        t1, t2 - t1, t3 - t2, t4 - t3, t5 - t4, t6 - t5, static_cast<long long>(tags.links.size()),
        static_cast<long long>(edges.size()), static_cast<long long>(references.size()));
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The list of all cards kept with the home model over it, on a copy of the file: saves of one
// card and a rename, each until the list and the model have changed.
void updates(const QString& path, double firstLoad) {
    const QString copy = path + QStringLiteral(".save");
    QFile::remove(copy);
    QFile::copy(path, copy);
    {
        MyDatabase database(MyDatabase::constructDb(copy));
        MemoryDraftStorage drafts;
        MetaCardRepository repository(database, drafts);
        MetaCardMap kept;
        CardListModel model;
        model.showList(&kept.cards());
        int lists = 0;
        QObject::connect(&model, &CardListModel::listChanged, [&] { ++lists; });
        const auto keep = repository.keepAllMetaCards(kept, model);
        const qsizetype count = kept.size();
        // Waits for the change to reach the list (and the model): one emission.
        auto changed = [&](int before) {
            while (lists == before) {
                database.flushNotifications();
            }
        };

        // Saves of one card from several places in the list: each comes to the top.
        std::vector<double> totals;
        std::vector<double> writes;
        std::vector<double> statements;
        const double residentBefore = BenchSupport::statusMegabytes("VmRSS");
        BenchSupport::resetPeak();
        for (int round = 0; round < 3; ++round) {
            for (const qsizetype at : {qsizetype(1), qsizetype(20), count / 2, count - 1}) {
                MetaCard card = kept.cards()[at];
                card.content = card.content.toString() + QStringLiteral(" edited");
                const int before = lists;
                QElapsedTimer timer;
                timer.start();
                database.transaction([&] {
                    repository.createOrUpdateMetaCard(card);
                    statements.push_back(double(timer.nsecsElapsed()) * 1e-6);
                });
                writes.push_back(double(timer.nsecsElapsed()) * 1e-6);
                changed(before);
                totals.push_back(double(timer.nsecsElapsed()) * 1e-6);
                // Among the cards of the newest second (saved in the same second, the later
                // row comes first).
                const int row = model.indexOf(card.id);
                if (row < 0 || model.cardAt(row).updatedAt != model.cardAt(0).updatedAt) {
                    std::printf("   !! the saved card is not among the newest\n");
                }
            }
        }
        const double peak = BenchSupport::statusMegabytes("VmHWM");
        const Spread total = spreadOf(totals);
        const Spread write = spreadOf(writes);
        std::vector<double> commits;
        std::vector<double> listTimes;
        for (size_t i = 0; i < totals.size(); ++i) {
            commits.push_back(writes[i] - statements[i]);
            listTimes.push_back(totals[i] - writes[i]);
        }
        const Spread statement = spreadOf(statements);
        const Spread commit = spreadOf(commits);
        const Spread list = spreadOf(listTimes);
        std::printf(
            "P5 %5lldk cards: save of one card -> list and model updated: median %.1f ms "
            "(%.1f-%.1f over %zu saves) | %.3fx the first load | of which the write itself "
            "%.1f ms (%.1f-%.1f)\n",
            static_cast<long long>(count / 1000), total.median, total.low, total.high,
            totals.size(), total.median / (firstLoad * 1e3), write.median, write.low, write.high);
        std::printf(
            "   split: statements %.1f ms (%.1f-%.1f), COMMIT %.1f ms (%.1f-%.1f), list and model "
            "%.1f ms (%.1f-%.1f)\n",
            statement.median, statement.low, statement.high, commit.median, commit.low, commit.high,
            list.median, list.low, list.high);
        std::printf(
            "   resident %.0f MB with the list held, peak %.0f MB during the saves (+%.0f MB)\n",
            residentBefore, peak, peak - residentBefore);

        // A card that a hundred others refer to gets another title: their bodies change too.
        MetaCard referred = kept.cards()[count / 3];
        const int prepared = lists;
        database.transaction([&] {
            for (int i = 0; i < 100; ++i) {
                MetaCard referring = kept.cards()[(count / 100) * i + 7];
                if (referring.id == referred.id) {
                    continue;
                }
                referring.content = referring.content.toString() + QStringLiteral(" [[") +
                                    referred.title + QStringLiteral("]]");
                referring.references.append(referred);
                repository.createOrUpdateMetaCard(referring);
            }
        });
        changed(prepared);
        referred = *kept.find(referred.id);
        std::vector<double> renames;
        std::vector<double> renameStatements;
        std::vector<double> renameWrites;
        for (int round = 0; round < 3; ++round) {
            referred.title = QStringLiteral("renamed %1 ").arg(round) + referred.title;
            const int before = lists;
            QElapsedTimer timer;
            timer.start();
            database.transaction([&] {
                repository.createOrUpdateMetaCard(referred);
                renameStatements.push_back(double(timer.nsecsElapsed()) * 1e-6);
            });
            renameWrites.push_back(double(timer.nsecsElapsed()) * 1e-6);
            changed(before);
            renames.push_back(double(timer.nsecsElapsed()) * 1e-6);
            referred = *kept.find(referred.id);
        }
        qsizetype rewritten = 0;
        for (const MetaCardReference& referring : referred.referenced) {
            rewritten +=
                kept.find(referring.id())
                    ->content.toString()
                    .contains(QStringLiteral("[[") + referred.title + QStringLiteral("]]"));
        }
        const Spread rename = spreadOf(renames);
        std::printf(
            "   rename of a card %lld others refer to -> list and model updated: median %.1f ms "
            "(%.1f-%.1f) | %lld bodies show the new title\n",
            static_cast<long long>(referred.referenced.size()), rename.median, rename.low,
            rename.high, static_cast<long long>(rewritten));
        std::printf(
            "   split (medians): statements %.1f ms, COMMIT %.1f ms, list and model %.1f ms\n",
            median(renameStatements), median(renameWrites) - median(renameStatements),
            rename.median - median(renameWrites));
    }
    QFile::remove(copy);
}

#ifdef CARDLOOM_BENCH_TAGS_TAB
// The floor of the tags tab: every tag's card count, stepped and read in a bare loop.
double tagCountFloorSeconds(const QString& path, qint64& checksum) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "select tag_id, count(tag_id) as count from meta_card_tag_rows group by "
                       "tag_id",
                       -1, &stmt, nullptr);
    const double start = BenchSupport::threadCpuSeconds();
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        checksum += sqlite3_column_bytes(stmt, 0) + sqlite3_column_int64(stmt, 1);
    }
    const double seconds = BenchSupport::threadCpuSeconds() - start;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return seconds;
}

// Whether the tags tab shows what a fresh count of the store gives.
bool tagsMatchTheStore(const TagsController& tags, MetaCardRepository& repository) {
    const QHash<QString, qint64> fresh = repository.listTagMetaCardCounts();
    qsizetype matching = 0;
    for (const ListedTag& listed : tags.listed()) {
        matching += fresh.value(listed.tag.id, -1) == listed.tag.count;
    }
    return matching == fresh.size() && matching == tags.listed().size();
}

void tagsTab(qsizetype cards, qsizetype tagPool) {
    const QString path = GeneratedCollection::file(cards, tagPool);
    qint64 checksum = 0;
    std::vector<double> floors;
    for (int round = 0; round < kRounds; ++round) {
        floors.push_back(tagCountFloorSeconds(path, checksum));
    }
    const QString copy = path + QStringLiteral(".tags");
    QFile::remove(copy);
    QFile::copy(path, copy);
    auto& registry = ServiceRegistry::instance();
    {
        MyDatabase database(MyDatabase::constructDb(copy));
        MemoryDraftStorage drafts;
        const auto repository =
            registry.put(std::make_shared<MetaCardRepository>(database, drafts));
        ConfigService::useDatabase(database);
        HomeController home;
        home.readTheRest();
        home.waitUntilComplete();
        const qsizetype tagCount = TagTables(database).listTagRows().size();
        auto settle = [&] {
            database.flushNotifications();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };

        // Saves from the middle of the list: the body, then a tag added, then that tag removed.
        const QString added = QStringLiteral("tags tab bench");
        int step = 0;
        auto save = [&] {
            MetaCard card = home.metaCards()[home.metaCards().size() / 2];
            const MetaCard& top = home.metaCards()[0];
            switch (step++ % 3) {
                case 0:
                    card.content = card.content.toString() + QStringLiteral(" edited");
                    break;
                case 1:
                    card.addTag(added);
                    break;
                default:
                    card = top;  // the card that took the tag last time
                    card.removeTag(added);
                    break;
            }
            const double start = BenchSupport::threadCpuSeconds();
            database.transaction([&] { repository->createOrUpdateMetaCard(card); });
            settle();
            return BenchSupport::threadCpuSeconds() - start;
        };

        std::vector<double> with;
        std::vector<double> without;
        bool matching = true;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 6; ++i) {
                without.push_back(save());
            }
            TagsController tags;
            settle();
            for (int i = 0; i < 6; ++i) {
                with.push_back(save());
                matching = matching && tagsMatchTheStore(tags, *repository);
            }
        }
        // What a read of the whole list costs the counts: one pass over every card's tags.
        std::vector<double> passes;
        for (int round = 0; round < kRounds; ++round) {
            TagCardCounts counts(home.metaCards());
            const double start = BenchSupport::threadCpuSeconds();
            counts.counts();
            passes.push_back(BenchSupport::threadCpuSeconds() - start);
        }
        // Of the tags tab's share: the tag rows read again, as after every save that names tags
        // (it writes them, if only to find them there).
        std::vector<double> rowReads;
        for (int round = 0; round < kRounds; ++round) {
            const double start = BenchSupport::threadCpuSeconds();
            checksum += TagTables(database).listTagRows().size();
            rowReads.push_back(BenchSupport::threadCpuSeconds() - start);
        }
        const double floor = median(floors);
        const double withTags = median(with);
        const double share = withTags - median(without);
        std::printf(
            "tags tab %lldk cards, %lld tags: save of one card -> list, model and tags tab "
            "updated: median %.2f ms UI-thread CPU with the tags tab, %.2f ms without | the tags "
            "tab's share %.2f ms | floor (every tag's count in a bare sqlite loop) %.2f ms | "
            "share %.3fx the floor%s\n",
            static_cast<long long>(cards / 1000), static_cast<long long>(tagCount), withTags * 1e3,
            median(without) * 1e3, share * 1e3, floor * 1e3, share / floor,
            matching ? "" : " | !! the counts differ from a fresh count");
        std::printf("   of the share: the tag rows read again %.2f ms\n", median(rowReads) * 1e3);
        std::printf(
            "   after a read of the whole list (a restore, another program's write): the counts "
            "again from every card's tags %.2f ms, %.3fx the floor\n",
            median(passes) * 1e3, median(passes) / floor);
    }
    registry.remove<MetaCardRepository>();
    QFile::remove(copy);
    if (checksum == 42) {
        std::printf("\n");
    }
}
#endif

void run(qsizetype cards) {
    const QString path = GeneratedCollection::file(cards);
    std::vector<double> floors;
    std::vector<double> loads;
    qint64 checksum = 0;
    qsizetype count = 0;
    for (int round = 0; round < kRounds; ++round) {
        floors.push_back(floorSeconds(path, checksum));
        loads.push_back(firstEmissionSeconds(path, count));
    }
    const double floor = median(floors);
    const double load = median(loads);
    std::printf(
        "P1 %6lldk cards: all-cards first emission %8.1f ms | sqlite floor %8.1f ms | "
        "ratio %.2fx | cards %lld | peak RSS %.0f MB\n",
        static_cast<long long>(cards / 1000), load * 1e3, floor * 1e3, load / floor,
        static_cast<long long>(count), peakMegabytes());
    breakdown(path);
    std::vector<double> perQuery;
    floorSeconds(path, checksum, &perQuery);
    std::printf(
        "   floor by query: cards %.1f ms, tags %.1f ms, parents %.1f ms, references %.1f ms\n",
        perQuery[0], perQuery[1], perQuery[2], perQuery[3]);
    updates(path, load);
#ifdef CARDLOOM_BENCH_TAGS_TAB
    tagsTab(cards, 500);
#endif
    std::fflush(stdout);
    if (checksum == 42) {
        std::printf("\n");  // keeps the floor's reads from being optimised away
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    LocalTimeZone::useCachedZone();
    sql::initialize();  // the floor runs with the same SQLite set-up
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QList<qsizetype> sizes;
    for (const QString& arg : args) {
        sizes.append(arg.toLongLong());
    }
    if (sizes.isEmpty()) {
        sizes = {10000, 100000};
    }
    for (qsizetype cards : sizes) {
        run(cards);
    }
    return 0;
}
