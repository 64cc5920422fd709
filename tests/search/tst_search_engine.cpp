/*
 * Tests SearchEngine, SearchIndex and the command-line search tool, with a fresh database file for
 * each test. init opens the store, a repository over it and a watch that copies the list of all
 * cards into m_cards. engine() builds a SearchEngine from two callbacks: one asks the repository
 * for tag names, the other returns m_cards, so searches see whatever the watch last delivered.
 * save and setTagTime overwrite updated_at directly so that ranking by time is predictable.
 * cleanup cancels the watch before it destroys the repository and the database.
 */
#include "model/Id.h"
#include "model/MetaCard.h"
#include "search/SearchEngine.h"
#include "search/SearchIndex.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// How QCOMPARE prints a match type.
char* toString(MatchType type) {
    // QTest uses this overload to print MatchType values in failed comparisons and frees the
    // result with delete[], which matches qstrdup's allocation.
    return qstrdup(qPrintable(matchTypeText(type)));
}

namespace {

QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

QStringList titles(const QList<MetaCard>& cards) {
    QStringList out;
    for (const MetaCard& card : cards) {
        out.append(card.title);
    }
    return out;
}

QStringList describe(const QList<SearchItem>& items) {
    QStringList out;
    for (const SearchItem& item : items) {
        // Tag items print as "#name" and cards by title, so one list shows both kinds and their
        // order.
        out.append(item.tag ? "#" + *item.tag : item.card->title);
    }
    return out;
}

}  // namespace

class SearchEngineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;
    std::unique_ptr<MemoryDraftStorage> m_drafts;
    std::unique_ptr<MetaCardRepository> m_repo;
    QList<MetaCard> m_cards;  // the list of all cards, as the app holds it
    Subscription m_watch;

    // An engine over the test store's tags and its list of all cards.
    SearchEngine engine() {
        // Both callbacks read the test's members when they are called, not when they are built, so
        // the engine sees the current m_cards even after it is replaced by hand.
        return SearchEngine(
            [this](const QString& text) { return m_repo->listTagNamesByFuzzyName(text); },
            [this]() -> const QList<MetaCard>& { return m_cards; });
    }
    void save(MetaCard card, qint64 updatedSeconds) {
        m_db->transaction([&] { m_repo->createOrUpdateMetaCard(card); });
        // This update runs after the transaction, so it replaces the updated_at the repository
        // just wrote with the given seconds.
        sql::Statement stmt =
            m_db->connection().prepare("UPDATE meta_card_rows SET updated_at = ? WHERE id = ?");
        stmt.bind(1, updatedSeconds);
        stmt.bind(2, card.id);
        stmt.exec();
    }
    void setTagTime(const QString& name, qint64 seconds) {
        sql::Statement stmt =
            m_db->connection().prepare("UPDATE tag_rows SET updated_at = ? WHERE name = ?");
        stmt.bind(1, seconds);
        stmt.bind(2, name);
        stmt.exec();
    }
    QString m_path;
    // Lets the watched list of all cards catch up with the writes.
    void settle() {
        // Three passes of the event loop let the watch deliver the list written before; nothing
        // here waits on a specific signal.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    QString saveFile() {
        // The watch is cancelled and the database closed, so the file is left closed before the
        // tool's process opens it.
        m_watch.cancel();
        m_db->close();
        return m_path;
    }

    struct Run {
        int exitCode = -1;
        QString out;
    };
    static Run cli(const QStringList& args) {
        QProcess process;
        // The CARDLOOM_CLI macro gives the tool's path, and "search" picks its search command
        // ahead of the test's arguments.
        process.start(QStringLiteral(CARDLOOM_CLI), QStringList{"search"} + args);
        if (!process.waitForFinished(60000)) {
            // A process that has not finished within 60 seconds yields the default Run, with exit
            // code -1.
            return {};
        }
        // -2 marks an abnormal exit, so it cannot pass for an exit code the tool returned.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                QString::fromUtf8(process.readAllStandardOutput())};
    }

private slots:
    void init() {
        // A new id in the file name gives each test function its own empty store.
        m_path = m_dir.filePath(Id::newId() + ".db");
        m_db = std::make_unique<MyDatabase>(MyDatabase::constructDb(m_path));
        m_drafts = std::make_unique<MemoryDraftStorage>();
        m_repo = std::make_unique<MetaCardRepository>(*m_db, *m_drafts);
        // Each delivered list replaces m_cards whole.
        m_watch = m_repo->watchListAllMetaCards([this](QList<MetaCard> all) { m_cards = all; });
    }
    void cleanup() {
        // The watch is cancelled first, so no delivery writes to m_cards while the repository is
        // torn down, and the repository goes before the database it was built on.
        m_watch.cancel();
        m_repo.reset();
        m_db.reset();
        m_cards.clear();
    }

    void queryWords_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("one word") << "Abc" << false << QStringList{"abc"};
        QTest::newRow("two words") << "a b" << true << QStringList{"a", "b"};
        QTest::newRow("leading spaces") << "   a" << false << QStringList{"a"};
        // The trailing space makes the query multi-word even though splitting leaves just one
        // word.
        QTest::newRow("trailing space: several words, one card word")
            << "a " << true << QStringList{"a"};
        QTest::newRow("leading tab, then a space") << "\ta b" << true << QStringList{"a", "b"};
        // A tab alone does not split: "a\tb" stays one word, whereas a leading tab followed by a
        // space splits.
        QTest::newRow("a tab is no space: one word with a tab")
            << "a\tb" << false << QStringList{"a\tb"};
        QTest::newRow("runs of whitespace") << "A  B\t\n C" << true << QStringList{"a", "b", "c"};
        // U+3000 splits here only because the query also holds an ordinary space.
        QTest::newRow("other whitespace splits once a space is there")
            << "a\u3000b c" << true << QStringList{"a", "b", "c"};
        QTest::newRow("no-break space alone keeps one word")
            << "a\u00A0b" << false << QStringList{"a\u00A0b"};
        // A query with no words still yields one empty word.
        QTest::newRow("spaces only") << "   " << false << QStringList{""};
        QTest::newRow("empty") << "" << false << QStringList{""};
        QTest::newRow("non-ASCII lower-cased") << "ÉCOLE Ω" << true << QStringList{"école", "ω"};
        QTest::newRow("control characters are no whitespace")
            << "\u0001a\u0002" << false << QStringList{"\u0001a\u0002"};
    }
    void queryWords() {
        QFETCH(QString, query);
        QFETCH(bool, multi);
        QFETCH(QStringList, words);
        QCOMPARE(SearchEngine::isMultiQuery(query), multi);
        QCOMPARE(SearchEngine::cardWords(query), words);
    }

    // Tags come first and only for one-word queries; cards match in any case.
    void searchGivesTagsThenCards() {
        const qint64 t = 1'700'000'000;
        save({.title = "Alphabet", .content = "abc here", .tags = {"xAbCx"}}, t);
        save({.title = "ABC", .content = "", .tags = {"other"}}, t - 100);
        save({.title = "Nothing", .content = "a b"}, t - 200);
        setTagTime("xAbCx", t);
        setTagTime("other", t - 1);
        settle();
        SearchEngine search = engine();

        // The tag xAbCx matches "abc" ignoring case and comes first; ABC (title only, at t-100)
        // then ranks ahead of Alphabet, which matches only in its content "abc here" at t.
        QCOMPARE(describe(search.search("abc")), (QStringList{"#xAbCx", "ABC", "Alphabet"}));
        // The tag query is lower-cased, not trimmed: "abc " holds a space and asks for no tags.
        QCOMPARE(describe(search.search("abc ")), (QStringList{"ABC", "Alphabet"}));
        QCOMPARE(describe(search.search("ABC")), (QStringList{"#xAbCx", "ABC", "Alphabet"}));
        // searchTags lower-cases the query, so "OTH" finds the tag "other".
        QCOMPARE(search.searchTags("OTH"), QStringList{"other"});
        // "nothing" hits the title Nothing and "b" its content "a b", which gives titleAndContent
        // below.
        QCOMPARE(describe(search.search("nothing b")), QStringList{"Nothing"});
        QCOMPARE(search.searchCardHits("nothing b").matchType(0), MatchType::titleAndContent);
        // Both words occur only in Alphabet's content, not in its title.
        QCOMPARE(search.searchCardHits("here abc").matchType(0), MatchType::contentOnly);
        QCOMPARE(describe(search.search("zzz")), QStringList());
        // The tag item has no card, and it prints as "null".
        QCOMPARE(search.search("abc").first().toString(),
                 QStringLiteral("SearchItem{tag: xAbCx, card: null}"));
        QVERIFY(search.search("abc").last().toString().startsWith(
            QStringLiteral("SearchItem{tag: null, card: MetaCard{id: ")));
    }

    void ranking_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<MetaCard>>("cards");  // in the order of the list of all cards
        QTest::addColumn<QStringList>("expected");
        const qint64 t = 1'700'000'000;
        // A title match beats a content match that is five seconds newer.
        QTest::newRow("title match first at nearly the same time")
            << "memo"
            << QList<MetaCard>{{.title = "body", .content = "memo", .updatedAt = at(t + 5)},
                               {.title = "Memo", .content = "x", .updatedAt = at(t)}}
            << QStringList{"Memo", "body"};
        QTest::newRow("within one kind, most recent first")
            << "memo"
            << QList<MetaCard>{{.title = "memo old", .updatedAt = at(t - 10)},
                               {.title = "memo new", .updatedAt = at(t)}}
            << QStringList{"memo new", "memo old"};
        // Title only (x3) against title and content (x2): the title match must be less than two
        // thirds as recent, counted from 1970, to fall behind.
        QTest::newRow("much older title match falls behind")
            << "a b"
            << QList<MetaCard>{{.title = "a b", .updatedAt = at(t / 2)},
                               {.title = "a", .content = "b", .updatedAt = at(t)}}
            << QStringList{"a", "a b"};
        // By the weights in the comment above, 3 × 1,275,000,000 = 3,825,000,000 beats 2 ×
        // 1,700,000,000 = 3,400,000,000, while for t/2 the title-only card gets 2,550,000,000 and
        // falls behind.
        QTest::newRow("somewhat older title match stays ahead")
            << "a b"
            << QList<MetaCard>{{.title = "a", .content = "b", .updatedAt = at(t)},
                               {.title = "a b", .updatedAt = at(t * 3 / 4)}}
            << QStringList{"a b", "a"};
        // Ties keep the input order, so x2 stays before x1.
        QTest::newRow("equal keys keep the list order")
            << "x"
            << QList<MetaCard>{{.title = "x2", .updatedAt = at(t)},
                               {.title = "x1", .updatedAt = at(t)}}
            << QStringList{"x2", "x1"};
        // "X" matches ignoring case, and the card with only y's is left out.
        QTest::newRow("misses left out")
            << "x"
            << QList<MetaCard>{{.title = "y", .content = "y", .updatedAt = at(t)},
                               {.title = "X", .updatedAt = at(t)}}
            << QStringList{"X"};
    }
    void ranking() {
        QFETCH(QString, query);
        QFETCH(QList<MetaCard>, cards);
        QFETCH(QStringList, expected);
        SearchIndex index;
        index.update(cards);
        // The query goes through cardWords as the engine's would, so the index receives
        // lower-cased words.
        QCOMPARE(titles(index.searchCards(SearchEngine::cardWords(query))), expected);
    }

    // The index follows a changed list: new texts are found, old ones no longer.
    void indexFollowsTheList() {
        const qint64 t = 1'700'000'000;
        QList<MetaCard> cards;
        for (int i = 0; i < 50; ++i) {
            cards.append({.title = QString("card %1").arg(i),
                          .content = QString("body %1").arg(i),
                          .updatedAt = at(t - i)});
        }
        SearchIndex index;
        index.update(cards);
        // Only card 7 holds "body 7"; with 50 cards there is no "body 70" to match as well.
        QCOMPARE(index.searchCards({"body 7"}).size(), 1);

        // A save moves the changed card to the front; another card is deleted.
        QList<MetaCard> next = cards;
        // After takeAt(7) and prepend, card 7 is first, cards 0 to 6 shift by one and cards 8 to
        // 49 keep their indexes, so removeAt(20) deletes card 20.
        MetaCard changed = next.takeAt(7);
        changed.content = "rewritten";
        changed.updatedAt = at(t + 1);
        next.prepend(changed);
        next.removeAt(20);
        index.update(next);
        QCOMPARE(index.searchCards({"body 7"}).size(), 0);
        QCOMPARE(titles(index.searchCards({"rewritten"})), QStringList{"card 7"});
        // 50 cards less the deleted card 20.
        QCOMPARE(index.searchCards({"card"}).size(), 49);
        QCOMPARE(index.searchCards({"card 20"}).size(), 0);
        // The retitled card ranks by its new time.
        QCOMPARE(index.searchCards({"card"}).first().title, QStringLiteral("card 7"));

        // next[10] is card 10 by the same shift, and renaming it leaves 48 titles with "card".
        MetaCard retitled = next[10];
        retitled.title = "renamed";
        next[10] = retitled;
        index.update(next);
        QCOMPARE(titles(index.searchCards({"renamed"})), QStringList{"renamed"});
        QCOMPARE(index.searchCards({"card"}).size(), 48);
        // An emptied list finds nothing, not even for the empty word.
        index.update({});
        QCOMPARE(index.searchCards({""}).size(), 0);
    }

    // Hostile queries finish and give what the rules say.
    void badInput_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Three queries of 10,000 characters: one word, 5,000 short number words, and 10,000 CJK
        // characters.
        const QString longWord = QString(10'000, u'q');
        QString longWords;
        for (int i = 0; i < 5'000; ++i) {
            longWords += QString::number(i % 97) + u' ';
        }
        QString longCjk;
        for (int i = 0; i < 10'000; ++i) {
            longCjk += QChar(0x4E00 + i % 500);
        }
        QTest::newRow("10,000 characters, one word") << longWord << QStringList{"long"};
        QTest::newRow("10,000 characters, 5,000 words") << longWords << QStringList();
        QTest::newRow("10,000 CJK characters") << longCjk << QStringList();
        // Spaces alone give the empty word, which every card matches, in order of updated time.
        QTest::newRow("spaces only: every card")
            << "     " << QStringList{"long", "regex", "control", "pair", "plain"};
        QTest::newRow("control characters") << "\u0001\u0007" << QStringList{"control"};
        // The pair card's content holds a character stored as a surrogate pair, and a lone half of
        // that pair still finds the card.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD801)) << QStringList{"pair"};
        QTest::newRow("lone low surrogate, two words")
            << QString(QChar(0xDC28)) + " x" << QStringList{"pair"};
        QTest::newRow("regex syntax") << "(.*)+[" << QStringList{"regex"};
        // Regex syntax is matched literally, so "a|b" finds no card.
        QTest::newRow("regex alternation") << "a|b" << QStringList();
        QTest::newRow("backreference and class") << "\\1 \\d" << QStringList();
    }
    void badInput() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const qint64 t = 1'700'000'000;
        // This card only supplies tags for the tag callback; the watch is then cancelled so that
        // m_cards, set by hand, stays as written.
        save({.title = "tag holder", .tags = {"a tag", "(.*)"}}, t);
        m_watch.cancel();
        m_cards = {
            {.title = "long", .content = "x" + QString(10'000, u'Q') + "x", .updatedAt = at(t)},
            {.title = "regex", .content = "match (.*)+[ literally", .updatedAt = at(t - 1)},
            {.title = "control", .content = "bell \u0001\u0007 here", .updatedAt = at(t - 2)},
            {.title = "pair", .content = "x 𐐨", .updatedAt = at(t - 3)},
            {.title = "plain", .content = "a b", .updatedAt = at(t - 4)}};
        SearchEngine search = engine();
        QList<SearchItem> items = search.search(query);
        QStringList found;
        // Only card items are compared, and matching tags are skipped.
        for (const SearchItem& item : items) {
            if (item.card) {
                found.append(item.card->title);
            }
        }
        QCOMPARE(found, expected);
    }

    // The command line prints tags, then ranked cards with match type and updated time.
    void commandLine() {
        const qint64 t = 1'700'000'000;  // 2023-11-14T22:13:20 UTC
        save({.id = "card-title", .title = "Alpha", .content = "b x", .tags = {"alpha/x"}}, t);
        // card-body is newer but matches only in its content, so it ranks after the title match
        // below.
        save({.id = "card-body", .title = "Quote \"q\"", .content = "alpha"}, t + 10);
        save({.id = "card-none", .title = "Beta", .content = "b"}, t);
        setTagTime("alpha/x", t);
        const QString path = saveFile();

        // --jsonl prints one JSON object per line, with tags before cards and the quotes in a
        // title escaped.
        const Run json = cli({"--db", path, "--jsonl", "ALPHA"});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out,
                 QStringLiteral(
                     "{\"tag\": \"alpha/x\"}\n"
                     "{\"id\": \"card-title\", \"title\": \"Alpha\", \"matchType\": \"titleOnly\", "
                     "\"updatedAt\": \"2023-11-14T22:13:20.000\"}\n"
                     "{\"id\": \"card-body\", \"title\": \"Quote \\\"q\\\"\", \"matchType\": "
                     "\"contentOnly\", \"updatedAt\": \"2023-11-14T22:13:30.000\"}\n"));

        // Plain output gives each card as one tab-separated line starting with "card"; the
        // two-word query lists no tags, and Beta lacks "alpha".
        const Run plain = cli({"--db", path, "alpha b"});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(plain.out, QStringLiteral("card\tcard-title\tAlpha\ttitleAndContent\t"
                                           "2023-11-14T22:13:20.000\n"));

        // A query that matches nothing prints nothing.
        QCOMPARE(cli({"--db", path, "--jsonl", "nothing"}).out, QString());
        // A database file that does not exist gives exit code 1, and the argument lists in the
        // next two lines give 2.
        QCOMPARE(cli({"--db", m_dir.filePath("missing.db"), "x"}).exitCode, 1);
        QCOMPARE(cli({"--db", path}).exitCode, 2);
        QCOMPARE(cli({"x", "y", "--db", path}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(SearchEngineTest)
#include "tst_search_engine.moc"
