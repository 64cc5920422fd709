#include "model/Id.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TrashRepository.h"
#include "store/TrashTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TrashRepositoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<MyDatabase> m_db;
    MemoryDraftStorage m_drafts;
    std::unique_ptr<MetaCardRepository> m_cards;
    std::unique_ptr<TrashRepository> m_trash;

    // As the card view does it: copy to the trash, then remove, in one transaction.
    void moveToTrash(const MetaCard& card) {
        m_db->transaction([&] {
            m_trash->createDeletedMetaCard(card);
            m_cards->deleteMetaCardById(card.id);
        });
    }
    // As the trash screen does it.
    void restore(const MetaCard& card) {
        m_db->transaction([&] {
            m_trash->deleteDeletedMetaCardById(card.id);
            m_cards->createOrUpdateMetaCard(card);
        });
    }
    QList<MetaCard> trashed() {
        QList<MetaCard> cards;
        Subscription watch =
            m_trash->watchListDeletedMetaCard([&](QList<MetaCard> c) { cards = c; });
        return cards;
    }

private slots:
    void init() {
        m_path = m_dir.filePath(Id::newId() + ".db");
        m_db = std::make_unique<MyDatabase>(MyDatabase::constructDb(m_path));
        m_cards = std::make_unique<MetaCardRepository>(*m_db, m_drafts);
        m_trash = std::make_unique<TrashRepository>(*m_db);
    }
    void cleanup() {
        m_trash.reset();
        m_cards.reset();
        m_db.reset();
    }

    void parseTags_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("reported");
        QTest::newRow("empty") << "" << QStringList{} << false;
        QTest::newRow("array") << R"(["a","b"])" << QStringList{"a", "b"} << false;
        QTest::newRow("not json") << "a,b" << QStringList{} << true;
        QTest::newRow("object") << R"({"a":1})" << QStringList{} << true;
        QTest::newRow("numbers") << "[1,2]" << QStringList{} << true;
    }
    void parseTags() {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QFETCH(bool, reported);
        if (reported) {
            QTest::ignoreMessage(QtInfoMsg,
                                 qPrintable("Parsing tag error for " + text + " of card: c1"));
        }
        QCOMPARE(TrashRepository::parseTags(text, "c1"), tags);
    }

    void deleteAndRestoreACard() {
        const MetaCard parent{.title = "P", .content = "body", .tags = {"a", "b"}};
        m_cards->createOrUpdateMetaCard(parent);
        const MetaCard child{
            .title = "C", .content = "", .from = {MetaCardReference(parent.id, "P")}};
        m_cards->createOrUpdateMetaCard(child);
        const MetaCard stored = *m_cards->retrieveMetaCardById(parent.id);

        moveToTrash(stored);
        QVERIFY(!m_cards->retrieveMetaCardById(parent.id));
        // A card's tags come back in an order the store leaves to SQLite.
        QStringList storedTags = TrashRepository::parseTags(
            TrashTable(*m_db).listDeletedMetaCards().value(0).tags, parent.id);
        storedTags.sort();
        QCOMPARE(storedTags, (QStringList{"a", "b"}));
        const QList<MetaCard> inTrash = trashed();
        QCOMPARE(inTrash.size(), 1);
        QCOMPARE(inTrash[0].id, parent.id);
        QStringList trashedTags = inTrash[0].tags;
        trashedTags.sort();
        QCOMPARE(trashedTags, (QStringList{"a", "b"}));
        QCOMPARE(inTrash[0].createdAt, stored.createdAt);
        QVERIFY(inTrash[0].from.isEmpty() && inTrash[0].to.isEmpty());

        // A tag renamed meanwhile comes back under its old name, as a new tag row.
        m_cards->updateNameOfTagRow("a", "renamed");
        restore(inTrash[0]);
        QVERIFY(trashed().isEmpty());
        const MetaCard back = *m_cards->retrieveMetaCardById(parent.id);
        QCOMPARE(back.title, QStringLiteral("P"));
        QCOMPARE(back.content, QStringLiteral("body"));
        QCOMPARE(back.createdAt, stored.createdAt);
        QCOMPARE(back.to.size(), 1);  // the child's link was never deleted
        QCOMPARE(back.to[0].title(), QStringLiteral("C"));
        QStringList tags = back.tags;
        tags.sort();
        QCOMPARE(tags, (QStringList{"a", "b"}));
        QVERIFY(m_cards->retrieveTagIdByName("renamed"));
    }

    void cardWithoutTagsAndABadRow() {
        moveToTrash({.title = "plain", .content = ""});
        QCOMPARE(TrashTable(*m_db).listDeletedMetaCards().value(0).tags, QString(""));
        TrashTable(*m_db).createDeletedMetaCardRow({.id = QString("bad"),
                                                    .tags = QString("{oops"),
                                                    .title = QString("B"),
                                                    .content = QString()});
        QTest::ignoreMessage(QtInfoMsg, "Parsing tag error for {oops of card: bad");
        const QList<MetaCard> cards = trashed();
        QCOMPARE(cards.size(), 2);  // one bad row never stops the list
    }

    // The rows go at once; the file gives its space back only when it is compacted, which the
    // trash screen does off the window's thread.
    void clearEmptiesThenCompactingShrinks() {
        m_db->transaction([&] {
            for (int i = 0; i < 200; ++i) {
                m_trash->createDeletedMetaCard(
                    {.title = QString("t%1").arg(i), .content = QString(2000, u'x')});
            }
        });
        const qint64 before = QFileInfo(m_path).size();
        m_trash->clear();
        QVERIFY(trashed().isEmpty());
        QCOMPARE(QFileInfo(m_path).size(), before);
        MyDatabase::vacuumFile(m_path);
        QVERIFY(QFileInfo(m_path).size() < before / 4);
        QVERIFY(trashed().isEmpty());
        m_trash->clear();  // an empty trash is fine too
    }
};

QTEST_GUILESS_MAIN(TrashRepositoryTest)
#include "tst_trash_repository.moc"
