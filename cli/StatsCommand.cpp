/*
 * Computes the statistics of a database file and prints them as text or as JSON. runStats reads
 * all cards, hands them to Stats together with a present time, and calls calc before any output
 * reads the fields. The JSON form comes from StatsJson. The text form comes from printText, which
 * writes the scalar fields first, then each per-day map through printDayMap and each bucket series
 * through printSeries.
 */
#include "CliCommand.h"

#include "model/IsoDateTime.h"
#include "model/MetaCard.h"
#include "stats/CalendarDay.h"
#include "stats/Stats.h"
#include "stats/StatsJson.h"
#include "store/AllCardsReader.h"
#include "store/MyDatabase.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// Shared by the two usage-error paths of runStats.
constexpr const char* kUsage = "Usage: cardloom-cli stats --db PATH [--json] [--now ISO-TIME]\n";

// A template over the count type, so maps with different count types share one printer; every
// count is cast to long long to match %lld.
template <class Count>
void printDayMap(const char* name, const QHash<QDate, Count>& counts) {
    // QHash keys come in no fixed order, so sorting puts the dates oldest first and keeps the
    // output reproducible.
    QList<QDate> days = counts.keys();
    std::sort(days.begin(), days.end());
    std::printf("%s: %lld days\n", name, static_cast<long long>(days.size()));
    for (const QDate& day : days) {
        std::printf("  %s %lld\n", qPrintable(CalendarDay::isoDate(day)),
                    static_cast<long long>(counts.value(day)));
    }
}

// Ranges are printed in list order as date, count and total.
void printSeries(const char* name, const QList<CreateCardRange>& ranges) {
    std::printf("%s: %lld buckets\n", name, static_cast<long long>(ranges.size()));
    for (const CreateCardRange& range : ranges) {
        std::printf("  %s %lld %lld\n", qPrintable(CalendarDay::isoDate(range.date)),
                    static_cast<long long>(range.count), static_cast<long long>(range.total));
    }
}

void printText(const Stats& stats) {
    std::printf("cards: %lld\n", static_cast<long long>(stats.cards()));
    // firstCreatedDate is printed as a date, but heatMapStartDate as a date-time.
    std::printf("firstCreatedDate: %s\n", qPrintable(CalendarDay::isoDate(stats.firstCreatedDate)));
    std::printf("heatMapStartDate: %s\n",
                qPrintable(CalendarDay::isoDateTime(stats.heatMapStartDate)));
    std::printf("heatMapDays: %d\n", stats.heatMapDays);
    std::printf("usageDays: %lld\n", static_cast<long long>(stats.usageDays));
    std::printf("links: %lld\n", static_cast<long long>(stats.links));
    std::printf("references: %lld\n", static_cast<long long>(stats.references));
    // %.6g prints a rate with up to six significant digits, for example 2.5 as 2.5 and one third
    // as 0.333333.
    std::printf("createdCardsPerDay: %.6g\n", stats.createdCardsPerDay);
    std::printf("createdLinksPerDay: %.6g\n", stats.createdLinksPerDay);
    std::printf("createdReferencesPerDay: %.6g\n", stats.createdReferencesPerDay);
    printDayMap("createdCountByDay", stats.createdCountByDay);
    printDayMap("updatedCountByDay", stats.updatedCountByDay);
    printDayMap("heatMapDatasets", stats.heatMapDatasets);
    printSeries("createdRangesByDay", stats.createdRangesByDay);
    printSeries("createdRangesByWeek", stats.createdRangesByWeek);
    printSeries("createdRangesByMonth", stats.createdRangesByMonth);
    printSeries("createdRangesByYear", stats.createdRangesByYear);
}

}  // namespace

// stats --db PATH [--json] [--now ISO-TIME]: the statistics of the stored collection, as the
// statistics screen computes them. The text form prints one field a line (maps and series as
// indented "date count [total]" lines); --json prints one object keyed by the field names.
// --now fixes the present as a local date-time so the output is reproducible.
int runStats(const QStringList& args) {
    QString path;
    bool json = false;
    // Starts as the current local time; --now replaces it.
    QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Unlike the search command, a repeated --db here overrides the earlier path.
        if (arg == QLatin1String("--db") && i + 1 < args.size()) {
            path = args[++i];
        } else if (arg == QLatin1String("--json")) {
            json = true;
        } else if (arg == QLatin1String("--now") && i + 1 < args.size()) {
            // A --now value that IsoDateTime cannot parse is a usage error: exit code 2, with the
            // rejected text in the message.
            const std::optional<QDateTime> parsed = IsoDateTime::parse(args[++i]);
            if (!parsed) {
                std::fprintf(stderr, "cardloom-cli stats: --now: not an ISO 8601 time: %s\n",
                             qPrintable(args[i]));
                return 2;
            }
            now = *parsed;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!QFileInfo::exists(path)) {
        // Opening would create an empty database; statistics only read.
        std::fprintf(stderr, "cardloom-cli stats: %s: no such file\n", qPrintable(path));
        return 1;
    }
    try {
        MyDatabase database(MyDatabase::constructDb(path));
        // The list is moved into Stats and is not used again.
        QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
        Stats stats(std::move(cards), now);
        // Runs once, before either output form reads the computed fields.
        stats.calc();
        if (json) {
            const QByteArray text =
                QJsonDocument(StatsJson::toJson(stats)).toJson(QJsonDocument::Compact);
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            std::fputc('\n', stdout);
        } else {
            printText(stats);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli stats: %s: %s\n", qPrintable(path), error.what());
        return 1;
    }
    return 0;
}
