/*
 * Tests three parts of the search bar. SearchHistory stores its entries as one preference string
 * joined by "|,|". HitMarking cuts a card's text or a tag name into runs around a hit.
 * BackgroundSearch answers requests through its finished signal. Each history row seeds a
 * PreferenceStore file, performs one operation and flushes, then reopens the file to show that the
 * result persisted. runsText flattens marked runs into one string so that the expectations can be
 * written inline.
 */
#include "model/MetaCard.h"
#include "search/BackgroundSearch.h"
#include "search/HitMarking.h"
#include "search/SearchHistory.h"
#include "shell/PreferenceStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs as text: hits in brackets, the tag sign in braces, "|" for a line break run.
QString runsText(const HitMarking::Marked& marked) {
    QString out;
    for (const HitMarking::Run& run : marked.runs) {
        switch (run.kind) {
            case HitMarking::Run::hit:
                out += u'[' + run.text + u']';
                break;
            case HitMarking::Run::tagSign:
                out += u'{' + run.text + u'}';
                break;
            default:
                // Any other run kind passes its text through, except that a run holding only a
                // line break prints as "|", so multi-line results fit on one line.
                out += run.text == QStringLiteral("\n") ? QStringLiteral("|") : run.text;
        }
    }
    return out;
}

}  // namespace

class SearchBarLogicTest : public QObject {
    Q_OBJECT

private:
    // Each history row gets its own file here, named after the row's data tag.
    QTemporaryDir m_dir;

private slots:
    void history_data() {
        QTest::addColumn<QString>("stored");     // the stored text; null for none
        QTest::addColumn<QString>("operation");  // "add" or "remove"
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // A null QString leaves the key unset, while the "empty text" row stores an empty string;
        // both must read as no entries.
        const QString none;
        QTest::newRow("read: nothing stored") << none << ""
                                              << "" << QStringList();
        QTest::newRow("read: empty text") << ""
                                          << ""
                                          << "" << QStringList();
        QTest::newRow("read: two entries") << "x|,|y"
                                           << ""
                                           << "" << QStringList{"x", "y"};
        QTest::newRow("add to nothing") << none << "add"
                                        << "a" << QStringList{"a"};
        QTest::newRow("add moves a repeat to the front") << "b|,|a"
                                                         << "add"
                                                         << "a" << QStringList{"a", "b"};
        QTest::newRow("add trims") << "b"
                                   << "add"
                                   << "  c " << QStringList{"c", "b"};
        // The stored "a" is removed before " a" is trimmed, so the repeat goes unrecognised and
        // both copies remain.
        QTest::newRow("add: repeats removed before trimming") << "a"
                                                              << "add"
                                                              << " a" << QStringList{"a", "a"};
        QTest::newRow("add nothing") << "b"
                                     << "add"
                                     << "   " << QStringList{"b"};
        // The empty segment between the two separators is dropped on read.
        QTest::newRow("read: no empty entry from a stored separator")
            << "x|,||,|b"
            << ""
            << "" << QStringList{"x", "b"};
        QTest::newRow("remove") << "a|,|b|,|c"
                                << "remove"
                                << "b" << QStringList{"a", "c"};
        QTest::newRow("remove what is not there") << "a|,|b"
                                                  << "remove"
                                                  << "z" << QStringList{"a", "b"};
        // Builds "q0|,|q1|,|...|,|q19", twenty entries; after adding "new" only twenty remain, so
        // q19 drops off the end and the expected list is new, q0 to q18.
        QString twenty;
        QStringList expected{"new"};
        for (int i = 0; i < 20; ++i) {
            twenty += (i ? "|,|" : "") + QString("q%1").arg(i);
            if (i < 19) {
                expected.append(QString("q%1").arg(i));
            }
        }
        QTest::newRow("twenty lose the oldest") << twenty << "add"
                                                << "new" << expected;
    }
    void history() {
        QFETCH(QString, stored);
        QFETCH(QString, operation);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".json");
        {
            // The store lives in this inner block so it is gone before the same file is opened
            // again below.
            PreferenceStore store(file);
            if (!stored.isNull()) {
                store.setValue(SearchHistory::kKey, stored);
            }
            SearchHistory history(store);
            QStringList result = history.get();
            if (operation == "add") {
                result = history.add(query);
            } else if (operation == "remove") {
                result = history.remove(query);
            }
            QCOMPARE(result, expected);
            // The flush must succeed, or the reopened store would not see this row's writes.
            QVERIFY(store.flush());
        }
        // What was saved reads back the same from the file.
        PreferenceStore reopened(file);
        QCOMPARE(SearchHistory(reopened).get(), expected);
        // Read-only rows write nothing new, so the raw stored text is checked only after add or
        // remove, as the expected entries joined by "|,|".
        if (!operation.isEmpty()) {
            QCOMPARE(*reopened.getString(SearchHistory::kKey), expected.join("|,|"));
        }
    }

    void markCardText_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("multiLine");
        // 50 x's, then abc at index 50, then 47 y's: 100 characters in all.
        const QString body = QString(50, u'x') + "abc" + QString(47, u'y');
        // With 47 characters after the hit, only 20 x's lead in and the other 30 are cut.
        QTest::newRow("lead-in of 20 before a long rest")
            << "abc" << body << QString(20, u'x') + "[abc]" + QString(47, u'y') << false;
        // With only 5 characters after the hit, the lead-in grows to 35, so a short rest lets more
        // of the text before the hit show.
        QTest::newRow("longer lead-in before a short rest")
            << "abc" << QString(50, u'x') + "abc" + QString(5, u'y')
            << QString(35, u'x') + "[abc]" + QString(5, u'y') << false;
        QTest::newRow("lead-in never before the start") << "abc"
                                                        << "xxabcyy"
                                                        << "xx[abc]yy" << false;
        QTest::newRow("line breaks as spaces, case ignored, query trimmed")
            << "  ABC"
            << "one\ntwo abc\nthree"
            << "one two [abc] three" << false;
        QTest::newRow("only the first occurrence") << "a"
                                                   << "bab a"
                                                   << "b[a]b a" << false;
        QTest::newRow("no occurrence: the text on one line") << "zz"
                                                             << "one\ntwo"
                                                             << "one two" << false;
        // With several words, only the lines that hold a hit are kept, joined by line-break runs,
        // and multiLine is true.
        QTest::newRow("several words: the lines with a hit") << "ab cd"
                                                             << "l1\nl2 ab\nl3\nl4 ab\nl5"
                                                             << "l2 [ab]|l4 [ab]" << true;
        // The words are matched ignoring case, but the hits keep the text's own case, as in "CD".
        QTest::newRow("several words, case ignored, words as typed") << "AB  cd "
                                                                     << "x CD ab"
                                                                     << "x [CD] [ab]" << true;
        // When no word hits, the whole text comes back on one line and multiLine is false.
        QTest::newRow("several words, no hit: the whole text") << "ab cd"
                                                               << "l1\nl2"
                                                               << "l1 l2" << false;
    }
    void markCardText() {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, multiLine);
        const HitMarking::Marked marked = HitMarking::markCardText(query, text);
        QCOMPARE(runsText(marked), expected);
        QCOMPARE(marked.multiLine, multiLine);
    }

    void markTag_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A matching tag starts with a tag-sign run "# ", and its hit keeps the name's case.
        QTest::newRow("match") << "abc"
                               << "xAbCx"
                               << "{# }x[AbC]x";
        // k sits at index 20 of the name, and only the 15 characters before it, from f on, are
        // kept.
        QTest::newRow("lead-in of at most 15") << "k"
                                               << "abcdefghijlmnopqrstuk"
                                               << "{# }fghijlmnopqrstu[k]";
        QTest::newRow("no match: plain") << "zz"
                                         << "name"
                                         << "name";
        // The tag query is not trimmed, so the leading space is part of the hit.
        QTest::newRow("the query as typed") << " a"
                                            << "b a"
                                            << "{# }b[ a]";
    }
    void markTag() {
        QFETCH(QString, query);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(runsText(HitMarking::markTag(query, name)), expected);
    }

    // The latest request of a requester wins; other requesters are not disturbed.
    void backgroundSearchLatestWins() {
        // Titles run from "card 0" to "card 19999" and contents cycle through seven variants, so
        // "card 19999" names exactly one card.
        QList<MetaCard> cards;
        for (int i = 0; i < 20'000; ++i) {
            cards.append(MetaCard{.title = QString("card %1").arg(i),
                                  .content = QString("body with words %1").arg(i % 7)});
        }
        BackgroundSearch search;
        QSignalSpy finished(&search, &BackgroundSearch::finished);
        // These ints serve only through their addresses, which tell the two requesters apart.
        int home = 0;
        int screen = 0;
        search.prepare(cards);
        const quint64 first = search.request(&home, cards, "words 1");
        const quint64 second = search.request(&home, cards, "words 2");
        const quint64 other = search.request(&screen, cards, "card 19999");
        QVERIFY(first < second);
        // Only two reports arrive: the second home request replaces the first, and the screen
        // request goes on undisturbed.
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(!finished.wait(200));  // nothing more comes
        QSet<quint64> tickets;
        for (const QList<QVariant>& arguments : finished) {
            tickets.insert(arguments[0].toULongLong());
        }
        // The first ticket never appears, so the replaced request produced no report.
        QCOMPARE(tickets, (QSet<quint64>{second, other}));
        for (const QList<QVariant>& arguments : finished) {
            const CardHits hits = arguments[1].value<CardHits>();
            if (arguments[0].toULongLong() == other) {
                QCOMPARE(hits.size(), 1);
                QCOMPARE(hits.card(0).title, QStringLiteral("card 19999"));
            } else {
                QVERIFY(hits.size() > 0);
            }
        }

        // A cancelled request reports nothing (a new list to prepare keeps it waiting).
        finished.clear();
        QList<MetaCard> others;
        for (const MetaCard& card : cards) {
            others.append(MetaCard{.title = card.title, .content = "other"});
        }
        // Preparing a new list holds the next request back, so the cancel below lands before it
        // can report.
        search.prepare(others);
        search.request(&home, cards, "body");
        search.cancel(&home);
        // Silence for 300 ms shows the cancelled home request was never reported.
        QVERIFY(!finished.wait(300));
    }
};

QTEST_GUILESS_MAIN(SearchBarLogicTest)
#include "tst_search_bar_logic.moc"
