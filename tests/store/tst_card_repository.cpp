/*
 * Tests the card repository against a real SQLite file: tags shared by name, retitling that
 * rewrites links in other cards, parent edges kept across deletion for a restore, rollback of a
 * failed save, the watches that push fresh lists after each commit, reuse of unchanged data
 * between lists, the reader that loads links on a second connection, listings and searches, and
 * drafts. init opens a fresh file for every test function, and cleanup drops it. save writes each
 * card inside a transaction and reads it back as stored. Watches deliver through the event loop,
 * so the tests call settle after writes before looking at what arrived.
 */
#include "../model/CardTitles.h"
#include "model/Id.h"
#include "store/AllCardsReader.h"
#include "store/CardPositions.h"
#include "store/CardTables.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TagTables.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only id and title: the short form a card takes in another card's from and references lists.
MetaCard shortCard(const MetaCard& card) {
    return MetaCard{.id = card.id, .title = card.title};
}

}  // namespace

class CardRepositoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Recreated by init for every test and reset in cleanup after the repository that was built on
    // it.
    std::unique_ptr<MyDatabase> m_db;
    std::unique_ptr<MemoryDraftStorage> m_drafts;
    std::unique_ptr<MetaCardRepository> m_repo;

    // The read-back uses the id the card holds after the call, so a card given without an id gets
    // one from createOrUpdateMetaCard; the copy returned is the stored card with its links and
    // times.
    MetaCard save(MetaCard card) {
        m_db->transaction([&] { m_repo->createOrUpdateMetaCard(card); });
        return *m_repo->retrieveMetaCardById(card.id);
    }
    // Pumps the event loop a few times so notifications queued by a commit reach the watches
    // before a test checks them.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

private slots:
    void init() {
        m_db = std::make_unique<MyDatabase>(
            MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
        m_drafts = std::make_unique<MemoryDraftStorage>();
        m_repo = std::make_unique<MetaCardRepository>(*m_db, *m_drafts);
    }
    void cleanup() {
        // The repository goes first, so it never outlives the database it was given.
        m_repo.reset();
        m_db.reset();
    }

    void tagsAreSharedByName() {
        // A tag row made beforehand for the name a: saving a card tagged a must reuse its id tagA,
        // while b is created.
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.id = QString("tagA"), .name = QString("a")}});
        const MetaCard card = save({.title = "T", .content = "body", .tags = {"a", "b"}});
        QStringList names = card.tags;  // in the order SQLite returns the links
        names.sort();
        QCOMPARE(names, (QStringList{"a", "b"}));
        QCOMPARE(*m_repo->retrieveTagIdByName("a"), QStringLiteral("tagA"));
        QVERIFY(m_repo->retrieveTagIdByName("b"));
        QCOMPARE(TagTables(*m_db).listMetaCardTagRowsByCardIds({card.id}).size(), 2);
        QCOMPARE(*m_repo->retrieveTagById("tagA"), QStringLiteral("a"));

        // Dropping every tag keeps the tag rows, with a count of 0.
        MetaCard untagged = card;
        untagged.tags.clear();
        save(untagged);
        QList<Tag> tags;
        // The watch calls back at once with the current tags, so the list is filled without
        // settle.
        Subscription watch = m_repo->watchListTagWithCounts([&](QList<Tag> t) { tags = t; });
        QCOMPARE(tags.size(), 2);
        // With no card linked, both tag rows remain, but each counts 0.
        QCOMPARE(tags[0].count + tags[1].count, 0);
    }

    void retitleRewritesReferencesWithRows() {
        // The card's own body names it, to check that renaming rewrites its own text as well.
        const MetaCard target = save({.title = "A", .content = "me: [[A]]"});
        const MetaCard linked =
            save({.title = "L", .content = "see [[A]]", .references = {shortCard(target)}});
        const MetaCard unlinked = save({.title = "U", .content = "also [[A]]"});
        const QDateTime linkedUpdated = *linked.updatedAt;

        MetaCard renamed = target;
        renamed.title = "B";
        const MetaCard stored = save(renamed);
        QCOMPARE(stored.content, QStringLiteral("me: [[B]]"));  // its own body too
        QCOMPARE(m_repo->retrieveMetaCardById(linked.id)->content, QStringLiteral("see [[B]]"));
        // Rewriting the linked card's text leaves its updated time as it was.
        QCOMPARE(*m_repo->retrieveMetaCardById(linked.id)->updatedAt, linkedUpdated);
        QCOMPARE(m_repo->retrieveMetaCardById(unlinked.id)->content, QStringLiteral("also [[A]]"));
        QCOMPARE(titlesOf(stored.referenced), QStringList{"L"});
        QCOMPARE(m_repo->retrieveMetaCardByTitle("B").id, target.id);
        // The old title no longer finds a card and throws.
        QVERIFY_THROWS_EXCEPTION(StoreError, m_repo->retrieveMetaCardByTitle("A"));
    }

    void parentsAreRewrittenAndDeletionKeepsLinksForRestore() {
        const MetaCard parent = save({.title = "P", .content = ""});
        const MetaCard other = save({.title = "O", .content = ""});
        // Saving the child with parent P makes P list C under to, read from the same edge rows.
        MetaCard child = save({.title = "C", .content = "", .from = {shortCard(parent)}});
        QCOMPARE(titlesOf(m_repo->retrieveMetaCardById(parent.id)->to), QStringList{"C"});
        QCOMPARE(titlesOf(child.from), QStringList{"P"});

        // Replacing and then clearing from rewrites the edge rows, until none are left for the
        // child.
        child.from = {shortCard(other)};
        child = save(child);
        QCOMPARE(titlesOf(child.from), QStringList{"O"});
        child.from.clear();
        child = save(child);
        QVERIFY(child.from.isEmpty());
        QVERIFY(CardTables(*m_db).listEdgeRowsWithCardByCardIds({child.id}).isEmpty());

        // Delete the parent of a child: the child shows no parent; restoring brings it back.
        child.from = {shortCard(parent)};
        save(child);
        // Deleting P leaves its edge rows in place; the child's from hides them while P is gone,
        // and saving a card with P's id again shows the link on both sides.
        m_repo->deleteMetaCardById(parent.id);
        QVERIFY(!m_repo->retrieveMetaCardById(parent.id));
        QVERIFY(m_repo->retrieveMetaCardById(child.id)->from.isEmpty());
        save(MetaCard{.id = parent.id, .title = "P", .content = ""});
        QCOMPARE(titlesOf(m_repo->retrieveMetaCardById(parent.id)->to), QStringList{"C"});
        QCOMPARE(titlesOf(m_repo->retrieveMetaCardById(child.id)->from), QStringList{"P"});
    }

    void failedSaveInTransactionLeavesNothing() {
        // A title of 513 characters is rejected; the transaction in save then rolls back, so
        // neither the card nor the tag t is left.
        const MetaCard card{.title = QString(513, u'x'), .content = "", .tags = {"t"}};
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, save(card));
        QVERIFY(CardTables(*m_db).listMetaCards().isEmpty());
        QVERIFY(TagTables(*m_db).listTagRows().isEmpty());
    }

    void allCardsWatchFollowsEveryTable() {
        QList<QList<MetaCard>> lists;
        Subscription watch =
            m_repo->watchListAllMetaCards([&](QList<MetaCard> cards) { lists.append(cards); });
        // Called at once with the current, still empty list.
        QCOMPARE(lists.size(), 1);
        QVERIFY(lists[0].isEmpty());

        const MetaCard parent = save({.title = "P", .content = "", .tags = {"x"}});
        settle();
        const qsizetype afterParent = lists.size();
        QCOMPARE(afterParent, 2);  // one transaction, one new list
        // C links to P by both an edge and a reference, so the next list must show both from P's
        // side, along with P's tag.
        save({.title = "C",
              .content = "[[P]]",
              .from = {shortCard(parent)},
              .references = {shortCard(parent)}});
        settle();
        const QList<MetaCard> cards = lists.last();
        QCOMPARE(titlesOf(cards), (QStringList{"C", "P"}));
        QCOMPARE(titlesOf(cards[1].to), QStringList{"C"});
        QCOMPARE(titlesOf(cards[1].referenced), QStringList{"C"});
        QCOMPARE(cards[1].tags, QStringList{"x"});
        QCOMPARE(titlesOf(cards[0].from), QStringList{"P"});

        // A change of the tag links alone gives a new list from the same cards.
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.id = QString("ty"), .name = QString("y")}});
        TagTables(*m_db).batchCreateOrUpdateMetaCardTagRow(
            {{.metaCardId = parent.id, .tagId = QString("ty")}});
        settle();
        QCOMPARE(lists.last()[1].tags.size(), 2);

        const qsizetype before = lists.size();
        // After cancel the callback is no longer called, even after a save.
        watch.cancel();
        save({.title = "D", .content = ""});
        settle();
        QCOMPARE(lists.size(), before);
    }

    // A list read again after a save takes the ids and unchanged bodies from the list before;
    // a changed body is read anew, and the list before keeps its own.
    void listReadAgainSharesUnchangedTexts() {
        save({.title = "A", .content = "alpha"});
        save({.title = "B", .content = "beta"});
        QList<QList<MetaCard>> lists;
        const Subscription watch =
            m_repo->watchListAllMetaCards([&](QList<MetaCard> cards) { lists.append(cards); });
        auto byTitle = [](const QList<MetaCard>& cards, const QString& title) {
            for (const MetaCard& card : cards) {
                if (card.title == title) {
                    return card;
                }
            }
            return MetaCard{};
        };
        // Only B's body changes; A is not saved in between.
        MetaCard changed = byTitle(lists.last(), "B");
        changed.content = QStringLiteral("beta, edited");
        save(changed);
        settle();
        QCOMPARE(lists.size(), 2);

        const MetaCard a0 = byTitle(lists.first(), "A");
        const MetaCard a1 = byTitle(lists.last(), "A");
        // The second list reuses A's body bytes and id from the first instead of reading them
        // again, so they share storage.
        QVERIFY(a1.content.utf8().isSharedWith(a0.content.utf8()));
        QVERIFY(a1.id.isSharedWith(a0.id));
        const MetaCard b0 = byTitle(lists.first(), "B");
        const MetaCard b1 = byTitle(lists.last(), "B");
        QCOMPARE(b1.content, QStringLiteral("beta, edited"));
        // B's new body is read anew, and the earlier list still holds the old text.
        QVERIFY(!b1.content.utf8().isSharedWith(b0.content.utf8()));
        QCOMPARE(b0.content, QStringLiteral("beta"));
    }

    // Cards with the same tags in the same order share one list of names.
    void cardsWithTheSameTagsShareOneList() {
        // Within a card the tags come in the order of their ids.
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.id = QString("t1"), .name = QString("x")},
                                                    {.id = QString("t2"), .name = QString("y")}});
        save({.title = "A", .content = "", .tags = {"x", "y"}});
        save({.title = "B", .content = "", .tags = {"x", "y"}});
        save({.title = "C", .content = "", .tags = {"x"}});
        save({.title = "D", .content = ""});
        QHash<QString, MetaCard> byTitle;
        const Subscription watch = m_repo->watchListAllMetaCards([&](QList<MetaCard> cards) {
            for (const MetaCard& card : cards) {
                byTitle.insert(card.title, card);
            }
        });
        QCOMPARE(byTitle.size(), 4);
        // A and B hold one implicitly shared list, while C, with other tags, has its own.
        QVERIFY(byTitle["A"].tags.isSharedWith(byTitle["B"].tags));
        QVERIFY(!byTitle["A"].tags.isSharedWith(byTitle["C"].tags));
        QCOMPARE(byTitle["A"].tags, (QStringList{"x", "y"}));
        QCOMPARE(byTitle["C"].tags, QStringList{"x"});
        QVERIFY(byTitle["D"].tags.isEmpty());

        MetaCard changed = byTitle["A"];
        // Changing a copy detaches it, so B keeps x and y.
        changed.addTag("z");
        QCOMPARE(byTitle["B"].tags, (QStringList{"x", "y"}));
    }

    // The list of all cards reads the links on a second connection while it reads the cards;
    // what it gets must be what the reads by position give, links of a deleted card (kept for
    // a restore) left out the same way, and a write committed in between must be seen.
    void linksReadAlongsideTheCards() {
        // G is deleted after C links to it, so its edge, reference and tag rows stay for a
        // restore, yet neither read may show them.
        const MetaCard parent = save({.title = "P", .content = "", .tags = {"x", "y"}});
        const MetaCard gone = save({.title = "G", .content = "", .tags = {"x"}});
        save({.title = "C",
              .content = "[[P]] [[G]]",
              .tags = {"y"},
              .from = {shortCard(parent), shortCard(gone)},
              .references = {shortCard(parent), shortCard(gone)}});
        m_repo->deleteMetaCardById(gone.id);

        // CardLinkAt holds positions in the card list, not ids, so both reads must agree on the
        // same positions.
        auto pairs = [](const std::vector<CardLinkAt>& links) {
            QList<QPair<qint32, qint32>> out;
            for (const CardLinkAt& link : links) {
                out.append({link.card, link.other});
            }
            return out;
        };
        // For tags, other is an index into the list of names.
        auto taggedPairs = [](const CardTagLinks& tags) {
            QList<QPair<qint32, QString>> out;
            for (const CardLinkAt& link : tags.links) {
                out.append({link.card, tags.names[link.other]});
            }
            return out;
        };
        for (int round = 0; round < 2; ++round) {
            AllCardsReader::AllCards all = AllCardsReader(*m_db).listAllCards();
            QVERIFY(all.links);
            // Positions come from the cards of the same load, and the by-position reads serve as
            // the answer to match.
            const CardPositions positions(all.cards);
            QCOMPARE(pairs(all.links->edges),
                     pairs(AllCardsReader(*m_db).listAllEdgeLinks(positions)));
            QCOMPARE(pairs(all.links->references),
                     pairs(AllCardsReader(*m_db).listAllReferenceLinks(positions)));
            QCOMPARE(taggedPairs(all.links->tags),
                     taggedPairs(AllCardsReader(*m_db).listAllMetaCardTagLinks(positions)));
            // Round 0 has only C's edge to P; the D saved at the end of round 0 adds a second
            // edge.
            QCOMPARE(all.links->edges.size(), size_t(1 + round));
            // A committed write between two loads is seen by the second connection.
            save({.title = "D", .content = "", .from = {shortCard(parent)}});
        }

        // Inside a transaction the second connection would not see the uncommitted rows.
        m_db->transaction([&] {
            save({.title = "E", .content = ""});
            // Inside the open transaction, links comes back empty rather than missing E's rows.
            QVERIFY(!AllCardsReader(*m_db).listAllCards().links);
        });
    }

    void singleCardWatch() {
        const MetaCard card = save({.title = "A", .content = ""});
        settle();
        QStringList seen;
        Subscription watch = m_repo->watchRetrieveMetaCardById(
            card.id, [&](MetaCard c) { seen.append(c.title + ":" + c.tags.join(',')); });
        // The watch first delivers the card as it is, with no tags.
        QCOMPARE(seen, QStringList{"A:"});
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.id = QString("t"), .name = QString("t")}});
        TagTables(*m_db).batchCreateOrUpdateMetaCardTagRow(
            {{.metaCardId = card.id, .tagId = QString("t")}});
        settle();
        QCOMPARE(seen.size(), 1);  // tag links alone do not produce it again
        // touching the card row does deliver again, now with tag t.
        m_repo->touchMetaCardRow(card.id);
        settle();
        QCOMPARE(seen, (QStringList{"A:", "A:t"}));
        m_repo->deleteMetaCardById(card.id);
        settle();
        QCOMPARE(seen.size(), 2);  // gone: nothing produced
    }

    void listings() {
        // The titles show that % and _ in a search term act as patterns: 0% finds every title
        // containing a 0, 5_0 matches only 500, and off matches Off regardless of case.
        const MetaCard a = save({.title = "50% Off", .content = "", .tags = {"deal"}});
        const MetaCard b = save({.title = "500 grams", .content = "", .tags = {"deal"}});
        const MetaCard c = save({.title = "plain", .content = ""});
        QCOMPARE(titlesOf(m_repo->listMetaCardsByFuzzyName("0%")),
                 (QStringList{"500 grams", "50% Off"}));
        QCOMPARE(titlesOf(m_repo->listMetaCardsByFuzzyName("off")), QStringList{"50% Off"});
        QCOMPARE(titlesOf(m_repo->listMetaCardsByFuzzyName("5_0")), QStringList{"500 grams"});
        // The second argument leaves out the cards with the given ids.
        QCOMPARE(titlesOf(m_repo->listMetaCardsByFuzzyName("", {b.id, c.id})),
                 QStringList{"50% Off"});
        // Titles with no card are skipped, and an empty list finds nothing.
        QCOMPARE(titlesOf(m_repo->listMetaCardsByTitles({"plain", "nope"})), QStringList{"plain"});
        QVERIFY(m_repo->listMetaCardsByTitles({}).isEmpty());
        // In the order of the list given, not of tagging.
        QCOMPARE(titlesOf(m_repo->listMetaCardsByTag("deal", {c, b, a})),
                 (QStringList{"500 grams", "50% Off"}));
        // Tag names are also matched regardless of case.
        QCOMPARE(m_repo->listTagNamesByFuzzyName("EA"), QStringList{"deal"});
        // A title counts as duplicated only when a card other than the given id holds it.
        QVERIFY(m_repo->hasDuplicatedTitle("plain", a.id));
        QVERIFY(!m_repo->hasDuplicatedTitle("plain", c.id));

        // Renames the tag row itself; afterwards the only tag name is offer.
        m_repo->updateNameOfTagRow("deal", "offer");
        QCOMPARE(m_repo->listTagNamesByFuzzyName(""), QStringList{"offer"});
        // Tagging a card deal again creates a new deal row beside offer.
        save({.title = "x", .content = "", .tags = {"deal"}});
        m_repo->updateNameOfTagRow("deal", "offer");  // clash: left unchanged, not raised
        QVERIFY(m_repo->retrieveTagIdByName("deal"));
    }

    void drafts_data() {
        QTest::addColumn<bool>("isAdd");
        // The card's last save is put at now plus savedAgo: −300000 is five minutes before the
        // draft was written, 300000 five minutes after.
        QTest::addColumn<qint64>("savedAgo");  // ms between the draft and the card's last save
        QTest::addColumn<bool>("offered");
        QTest::newRow("new card") << true << qint64(0) << true;
        QTest::newRow("draft after the last save") << false << qint64(-300000) << true;
        QTest::newRow("card saved after the draft") << false << qint64(300000) << false;
    }
    void drafts() {
        QFETCH(bool, isAdd);
        QFETCH(qint64, savedAgo);
        QFETCH(bool, offered);
        // A fresh store holds no draft of either kind.
        QVERIFY(!m_repo->loadFromStorage(0, isAdd));
        const MetaCard card{.title = "draft", .content = "text", .tags = {"t"}};
        m_repo->saveToStorage(card, isAdd);
        // A new card has no save to compare with, so 0 is passed.
        const qint64 cardUpdatedAt = isAdd ? 0 : QDateTime::currentMSecsSinceEpoch() + savedAgo;
        const auto loaded = m_repo->loadFromStorage(cardUpdatedAt, isAdd);
        QCOMPARE(bool(loaded), offered);
        if (loaded) {
            QCOMPARE(loaded->id, card.id);
            QCOMPARE(loaded->content, card.content);
            QCOMPARE(loaded->tags, card.tags);
        }
        // The other kind of draft is untouched.
        QVERIFY(!m_repo->loadFromStorage(0, !isAdd));
    }

    void unreadableDraftsAreNoDrafts() {
        // Stored text that is not a card, or not JSON at all, reads as no draft rather than
        // failing.
        m_drafts->setValue("AddedMetaCard", QString("{\"title\": 5}"));
        QVERIFY(!m_repo->loadFromStorage(0, true));
        m_drafts->setValue("AddedMetaCard", QString("not json"));
        QVERIFY(!m_repo->loadFromStorage(0, true));
        // An edited draft without its timestamp counts as written at -1.
        m_drafts->setValue("EditedMetaCard", QString("{\"title\": \"t\"}"));
        // A draft written at −1 is offered against a card last saved at −1, but not against one
        // saved at 0.
        QVERIFY(m_repo->loadFromStorage(-1, false));
        QVERIFY(!m_repo->loadFromStorage(0, false));
    }
};

QTEST_GUILESS_MAIN(CardRepositoryTest)
#include "tst_card_repository.moc"
