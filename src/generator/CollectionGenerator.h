#pragma once

#include <QDateTime>
#include <QtGlobal>

class MyDatabase;

// Writes a realistic made-up collection into a database, through the repositories' own write
// paths, for benchmarks, tests and trying the app on a large collection.
//
// The same card count, seed and `now` always give the same collection: ids, titles, bodies
// (mixed English and Chinese with bold, italic, bullet lines ("* "), inline and display
// formulas and [[references]] to existing titles; words drawn from a vocabulary of thousands
// with a Zipf-like frequency, see Vocabulary), tags (about three per card from a few hundred),
// parents (a forest with a few cycles), creation times over the five years before `now` with
// updated times between creation and `now`, projects with folder trees, and a few trashed cards.
// Tag rows are stored first with ids from the seed, then every card is saved through
// MetaCardRepository and given its own updated time. Only the ids the store makes itself (link
// and membership rows) and the times it stamps (tag rows, projects' updated times, trash rows'
// deletion times) differ between runs.
class CollectionGenerator {
public:
    struct Options {
        qsizetype cards = 1000;
        quint64 seed = 1;
        QDateTime now;  // invalid: the start of the current day (UTC)
        // Cards written per transaction.
        qsizetype batchSize = 2000;
        // Distinct tag names the cards draw from; a skewed pick leaves the last few rarely used.
        qsizetype tagPool = 300;
    };

    struct Summary {
        qsizetype cards = 0;
        qsizetype tags = 0;        // distinct tag names used
        qsizetype tagLinks = 0;    // card-tag links
        qsizetype edges = 0;       // parent links
        qsizetype cycles = 0;      // parent cycles made on purpose
        qsizetype references = 0;  // distinct card-to-card references
        qsizetype projects = 0;
        qsizetype memberships = 0;
        qsizetype trashed = 0;
    };

    // Writes the collection into `database` (which should hold no cards yet).
    static Summary generate(MyDatabase& database, const Options& options);
};
