/*
 * Tests CardListModel's two ways of taking cards. With setCards the model compares a new list with
 * the shown one and announces the difference as insertions, removals, moves and per-row changes.
 * With showList an outside owner edits its own list and brackets each edit with the model's
 * about-to and done calls. Most tests attach a QAbstractItemModelTester to check the signal
 * sequence, and spies count what fired. Only the many-card reorder expects a reset, after
 * kMaxMoves moves. Cards come from strings of one-letter ids, so "abcde" to "dabce" reads as the
 * rows it moves.
 */
#include "browse/CardListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// One card per character: the id is the character, the title is "title " plus it, and the content
// is "edited" for characters in edited, else "body". For example, cardsOf("ab", "b") gives a/body
// and b/edited.
QList<MetaCard> cardsOf(const QString& ids, const QString& edited = {}) {
    QList<MetaCard> cards;
    for (QChar c : ids) {
        const QString id(c);
        cards.append(MetaCard{
            .id = id, .title = "title " + id, .content = edited.contains(c) ? "edited" : "body"});
    }
    return cards;
}

// Joins the IdRole of every row in order, giving back a string comparable with the one cardsOf was
// given.
QString idsOf(const CardListModel& model) {
    QString ids;
    for (int i = 0; i < model.rowCount(); ++i) {
        ids += model.data(model.index(i), CardListModel::IdRole).toString();
    }
    return ids;
}

}  // namespace

class TestCardListModel : public QObject {
    Q_OBJECT

private slots:
    // changedRows counts dataChanged signals. Only cards whose content differs should cause one,
    // whether they stay or move; new, removed or merely moved cards add none.
    void updatesRowByRow_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<int>("changedRows");
        QTest::newRow("same") << "abcde"
                              << "abcde"
                              << "" << 0;
        QTest::newRow("edited in place") << "abcde"
                                         << "abcde"
                                         << "c" << 1;
        QTest::newRow("edited moves to top") << "abcde"
                                             << "dabce"
                                             << "d" << 1;
        QTest::newRow("new card on top") << "abcde"
                                         << "xabcde"
                                         << "" << 0;
        QTest::newRow("removed") << "abcde"
                                 << "abde"
                                 << "" << 0;
        QTest::newRow("removed runs") << "abcdefgh"
                                      << "adh"
                                      << "" << 0;
        // x and z are new, a, c and e are removed, f and d change places, and b is edited: only
        // b's row reports a change.
        QTest::newRow("mixed") << "abcdef"
                               << "xfbzd"
                               << "b" << 1;
        QTest::newRow("reversed") << "abcdef"
                                  << "fedcba"
                                  << "" << 0;
        QTest::newRow("from empty") << ""
                                    << "abc"
                                    << "" << 0;
        QTest::newRow("to empty") << "abc"
                                  << ""
                                  << "" << 0;
    }
    void updatesRowByRow() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, edited);
        QFETCH(int, changedRows);
        CardListModel model;
        // In QtTest mode the tester fails the test as soon as the model emits an inconsistent
        // signal sequence.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCards(cardsOf(before));
        // The spies start after the first setCards, so only the update's signals are counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setCards(cardsOf(after, edited));
        QCOMPARE(idsOf(model), after);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), changedRows);
        for (int i = 0; i < model.rowCount(); ++i) {
            // Content is checked row by row, so a moved row must carry its card's new content with
            // it.
            const QString expected = edited.contains(after[i]) ? "edited" : "body";
            QCOMPARE(model.data(model.index(i), CardListModel::ContentRole).toString(), expected);
        }
    }

    // The store hands back the list it keeps, where untouched cards share all their data with
    // the shown ones: each kind of edit to a card still shows as a change of its row alone.
    void editsToASharedListChangeTheirRows() {
        CardListModel model;
        const QList<MetaCard> shown = cardsOf("abcdefgh");
        model.setCards(shown);
        // Rows 1 to 5 each get one different kind of edit. Rows 0 and 7 are untouched, and row 6
        // only gets its own id back, so exactly rows 1 to 5 should change.
        QList<MetaCard> next = shown;
        next[1].title = "retitled";
        next[2].content = QString("edited");
        next[3].tags.append("tag");
        next[4].references.append(MetaCard{.id = "a", .title = "title a"});
        next[5].updatedAt = QDateTime::fromSecsSinceEpoch(1700000000);
        next[6].id = next[6].id;  // a shared id that is assigned again is no change
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setCards(next);
        QList<int> rows;
        for (const QList<QVariant>& signal : changed) {
            // A dataChanged signal's first argument is its top-left index, whose row names the
            // changed card.
            rows.append(signal.at(0).toModelIndex().row());
        }
        QCOMPARE(rows, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.data(model.index(1), CardListModel::TitleRole).toString(), "retitled");
        QCOMPARE(model.data(model.index(2), CardListModel::ContentRole).toString(), "edited");
    }

    void relationChangeIsAChange() {
        CardListModel model;
        QList<MetaCard> cards = cardsOf("ab");
        model.setCards(cards);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        cards = cardsOf("ab");
        // Only b's list of children gains a card, so one row change is expected, and b's child
        // titles then list "title a".
        cards[1].to.append(MetaCard{.id = "a", .title = "title a"});
        model.setCards(cards);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.data(model.index(1), CardListModel::ChildTitlesRole).toStringList(),
                 QStringList{"title a"});
    }

    void childrenThatAreParentsAreNotListed() {
        MetaCard card{.id = "c", .title = "C"};
        const MetaCard p{.id = "p", .title = "P"};
        // p is both the card's parent and one of its children. The child titles leave p out, while
        // the child count still counts both to give 2.
        card.from = {p};
        card.to = {p, MetaCard{.id = "k", .title = "K"}};
        CardListModel model;
        model.setCards({card});
        QCOMPARE(model.data(model.index(0), CardListModel::ChildTitlesRole).toStringList(),
                 QStringList{"K"});
        QCOMPARE(model.data(model.index(0), CardListModel::ChildCountRole).toInt(), 2);
    }

    void largeListMovesWithoutReset() {
        QList<MetaCard> cards;
        for (int i = 0; i < 20000; ++i) {
            cards.append(MetaCard{.id = QString::number(i), .title = QString::number(i)});
        }
        CardListModel model;
        model.setCards(cards);
        // The last card edited: it moves to the top.
        QList<MetaCard> next = cards;
        // The last of 20000 cards is edited and moved to the top: one rowsMoved, no reset, and row
        // 0 is then card 19999.
        MetaCard moved = next.takeLast();
        moved.content = "new";
        next.prepend(moved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.setCards(next);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(model.resetCount(), 0);
        QCOMPARE(model.cardAt(0).id, QString("19999"));
    }

    // Cards that come in together, one run after another, are one insertion each.
    void newCardsComeInRunByRun() {
        CardListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCards(cardsOf("ab"));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setCards(cardsOf("xyabcdefg"));
        QCOMPARE(idsOf(model), QString("xyabcdefg"));
        // "xy" before the old "ab" and "cdefg" after it are two separate runs, so two rowsInserted
        // signals.
        QCOMPARE(inserted.count(), 2);
    }

    // A list owned elsewhere, changed in place by its owner around the model's steps.
    void showsAListOwnedElsewhere_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("after");
        // A step is a verb followed by numbers or ids. For example, "insert 2 xy" puts x and y at
        // row 2, and "move 3 0" takes row 3 to the front.
        QTest::newRow("insert") << "insert 2 xy"
                                << "abxycde";
        QTest::newRow("append") << "insert 5 xy"
                                << "abcdexy";
        QTest::newRow("remove") << "remove 1"
                                << "acde";
        QTest::newRow("move up") << "move 3 0"
                                 << "dabce";
        QTest::newRow("move down") << "move 0 4"
                                   << "bcdea";
        QTest::newRow("change") << "change 2"
                                << "abcde";
        QTest::newRow("replace all") << "all dxa"
                                     << "dxa";
    }
    void showsAListOwnedElsewhere() {
        QFETCH(QString, step);
        QFETCH(QString, after);
        QList<MetaCard> owned = cardsOf("abcde");
        CardListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model is handed a pointer to owned, which stays in scope for the whole test while
        // the model reads rows from it.
        model.showList(&owned);
        QCOMPARE(idsOf(model), QString("abcde"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        const QStringList words = step.split(u' ');
        const QString& what = words[0];
        if (what == "insert") {
            const int at = words[1].toInt();
            // The model is told the row and count before the owner changes its list, and told
            // again after, so views hear of the insertion around the real change.
            model.aboutToInsert(at, words[2].size());
            owned = owned.first(at) + cardsOf(words[2]) + owned.sliced(at);
            model.inserted();
        } else if (what == "remove") {
            model.aboutToRemove(words[1].toInt());
            owned.removeAt(words[1].toInt());
            model.removed();
        } else if (what == "move") {
            model.aboutToMove(words[1].toInt(), words[2].toInt());
            // QList::move semantics: "move 0 4" takes a to the end, giving "bcdea".
            owned.move(words[1].toInt(), words[2].toInt());
            model.moved();
            QCOMPARE(moved.count(), 1);
        } else if (what == "change") {
            owned[words[1].toInt()].content = "edited";
            // For a change in place, the owner edits first and then names the row; exactly one
            // dataChanged should follow.
            model.changed(words[1].toInt());
            QCOMPARE(changed.count(), 1);
        } else {
            {
                // next lives in an inner scope so its own reference to the card data is gone
                // before the detachment check below.
                const QList<MetaCard> next = cardsOf(words[1]);
                model.aboutToReplaceAll(next);
                owned = next;
            }
            model.replacedAll();
            QVERIFY(owned.isDetached());  // the model keeps no second copy of the owner's list
        }
        QCOMPARE(idsOf(model), after);
        QCOMPARE(reset.count(), 0);
        // Content is compared with the owner's list row by row, so the model must show the owner's
        // current cards.
        for (int i = 0; i < model.rowCount(); ++i) {
            QCOMPARE(model.data(model.index(i), CardListModel::ContentRole).toString(),
                     owned[i].content.toString());
        }
    }

    void aNewOrderOfManyCardsIsOneReset() {
        // Sorting a list by a count moves most cards a short way each: announced one by one,
        // every move makes the views shift what follows it.
        QList<MetaCard> cards;
        for (int i = 0; i < 2000; ++i) {
            cards.append(MetaCard{.id = QString::number(i), .title = QString::number(i)});
        }
        CardListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCards(cards);
        // Swapping pairs (0,1), (2,3), … moves every card by one place, about a thousand moves for
        // 2000 cards.
        QList<MetaCard> pairsSwapped = cards;
        for (int i = 0; i + 1 < pairsSwapped.size(); i += 2) {
            pairsSwapped.swapItemsAt(i, i + 1);
        }
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.setCards(pairsSwapped);
        // The model stops after kMaxMoves moves and resets once. The final order is 1, 0, 3, 2, …,
        // so row 0 is "1" and row 1999 is "1998".
        QCOMPARE(model.resetCount(), 1);
        QCOMPARE(moves.count(), CardListModel::kMaxMoves);
        QCOMPARE(model.cardAt(0).id, QString("1"));
        QCOMPARE(model.cardAt(1999).id, QString("1998"));
    }
};

QTEST_GUILESS_MAIN(TestCardListModel)
#include "tst_card_list_model.moc"
