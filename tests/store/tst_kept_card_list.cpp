// The list of all cards kept up to date card by card: after any sequence of the repositories'
// writes it must be exactly the list a fresh read of everything gives (same cards, order,
// texts, times, tags and relation lists), its index by id must match its positions, the steps
// its listener hears must turn the list before into the list after, and the tags' card counts
// kept from those steps must be what the store counts.

#include "generator/CollectionGenerator.h"
#include "model/CardListListener.h"
#include "model/CardListListeners.h"
#include "model/MetaCard.h"
#include "model/MetaCardMap.h"
#include "model/TagCardCounts.h"
#include "project/MetaCardProject.h"
#include "project/Project.h"
#include "store/AllCardsKeeper.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/StoreError.h"
#include "store/TagTables.h"
#include "store/TrashRepository.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc());

QString describe(const MetaCard& card) {
    auto links = [](const CardLinks& list) {
        QStringList parts;
        for (const MetaCardReference& other : list) {
            parts.append(other.id() + u'=' + other.title());
        }
        return u'[' + parts.join(u',') + u']';
    };
    return QStringLiteral("%1 \"%2\" %3 %4 tags=%5 from=%6 to=%7 refs=%8 backs=%9")
        .arg(card.id, card.title,
             card.createdAt ? card.createdAt->toString(Qt::ISODate) : QStringLiteral("-"),
             card.updatedAt ? card.updatedAt->toString(Qt::ISODate) : QStringLiteral("-"),
             card.tags.join(u','), links(card.from), links(card.to), links(card.references),
             links(card.referenced));
}

bool sameCard(const MetaCard& a, const MetaCard& b) {
    return describe(a) == describe(b) && a.content == b.content;
}

// Empty when the lists hold the same cards in the same order; else where they part.
QString difference(const QList<MetaCard>& kept, const QList<MetaCard>& fresh) {
    for (qsizetype i = 0; i < std::min(kept.size(), fresh.size()); ++i) {
        if (!sameCard(kept[i], fresh[i])) {
            return QStringLiteral("at %1:\n kept  %2\n fresh %3")
                .arg(i)
                .arg(describe(kept[i]), describe(fresh[i]));
        }
    }
    if (kept.size() != fresh.size()) {
        return QStringLiteral("%1 cards kept, %2 read").arg(kept.size()).arg(fresh.size());
    }
    return {};
}

QString indexFault(const MetaCardMap& map) {
    for (qsizetype i = 0; i < map.size(); ++i) {
        if (map.indexOf(map.cards()[i].id) != i) {
            return QStringLiteral("card %1 at %2 is indexed at %3")
                .arg(map.cards()[i].id)
                .arg(i)
                .arg(map.indexOf(map.cards()[i].id));
        }
    }
    return map.indexOf(u"no such card") < 0 ? QString() : QStringLiteral("a missing id is found");
}

QList<MetaCard> freshRead(MyDatabase& database) {
    return AllCardsReader(database).readAllCards().cards;
}

// "name=count" of every tag some card carries, as the store counts them, sorted.
QStringList freshTagCounts(MyDatabase& database) {
    QHash<QString, QString> names;
    for (const TagRow& row : TagTables(database).listTagRows()) {
        names.insert(row.id, row.name);
    }
    QStringList counts;
    for (const TagCountRow& row : TagTables(database).listTagWithMetaCardCounts()) {
        counts.append(names.value(row.tagId) + u'=' + QString::number(row.count));
    }
    counts.sort();
    return counts;
}

QStringList keptTagCounts(const QHash<QString, qint64>& kept) {
    QStringList counts;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        counts.append(it.key() + u'=' + QString::number(it.value()));
    }
    counts.sort();
    return counts;
}

// Replays the steps on a list of ids, checking that each one is possible where it is announced.
class Mirror : public CardListListener {
public:
    explicit Mirror(const MetaCardMap& kept) : m_kept(kept) {}

    QStringList ids;
    int replacements = 0;
    int steps = 0;
    int emissions = 0;
    bool complete = false;
    QStringList faults;

    void aboutToReplaceAll(const QList<MetaCard>&) override { ++replacements; }
    void replacedAll() override { ids = idsOf(m_kept.cards()); }
    void aboutToInsert(qsizetype at, qsizetype count) override {
        expect(at >= 0 && at <= ids.size() && count > 0, "insertion out of range");
        m_at = at;
        m_count = count;
    }
    void inserted() override {
        ++steps;
        for (qsizetype i = 0; i < m_count; ++i) {
            ids.insert(m_at + i, m_kept.cards()[m_at + i].id);
        }
    }
    void aboutToRemove(qsizetype at) override {
        expect(at >= 0 && at < ids.size() && m_kept.cards()[at].id == ids[at],
               "removal of another card");
        m_at = at;
    }
    void removed() override {
        ++steps;
        ids.removeAt(m_at);
    }
    void aboutToMove(qsizetype from, qsizetype to) override {
        expect(from >= 0 && from < ids.size() && to >= 0 && to < ids.size() && from != to,
               "move out of range");
        m_at = from;
        m_to = to;
    }
    void moved() override {
        ++steps;
        ids.move(m_at, m_to);
    }
    void aboutToChange(qsizetype at) override {
        expect(at >= 0 && at < ids.size() && m_kept.cards()[at].id == ids[at],
               "change of another card");
        m_changing.insert(ids[at]);
    }
    void changed(qsizetype at) override {
        expect(at >= 0 && at < ids.size(), "change out of range");
        expect(m_changing.remove(m_kept.cards()[at].id), "a change not announced before");
        ++steps;
    }
    void finished(bool isComplete) override {
        ++emissions;
        complete = isComplete;
        expect(ids == idsOf(m_kept.cards()), "the steps do not give the list");
        expect(m_changing.isEmpty(), "a change announced but not made");
    }

private:
    static QStringList idsOf(const QList<MetaCard>& cards) {
        QStringList out;
        for (const MetaCard& card : cards) {
            out.append(card.id);
        }
        return out;
    }
    void expect(bool ok, const char* what) {
        if (!ok) {
            faults.append(QString::fromUtf8(what));
        }
    }

    const MetaCardMap& m_kept;
    QSet<QString> m_changing;  // announced, not changed yet
    qsizetype m_at = 0;
    qsizetype m_count = 0;
    qsizetype m_to = 0;
};

// A database over a collection, its repository and the list of all cards it keeps, with a
// Mirror of the list's steps.
struct KeptList {
    explicit KeptList(const QString& path, AllCardsKeeper::Options options = {})
        : database(MyDatabase::constructDb(path)),
          repository(database, drafts),
          mirror(kept),
          keep(repository.keepAllMetaCards(kept, mirror, options)) {}

    MyDatabase database;
    MemoryDraftStorage drafts;
    MetaCardRepository repository;
    MetaCardMap kept;
    Mirror mirror;
    std::shared_ptr<AllCardsKeeper> keep;
};

// The writes of the app, drawn at random over a collection.
class Writer {
public:
    Writer(MyDatabase& database, QRandomGenerator& random)
        : m_db(database),
          m_random(random),
          m_cards(database, m_drafts),
          m_trash(database),
          m_projects(database) {}

    MetaCardRepository& cards() { return m_cards; }

    // One write (or one transaction of writes); returns what it did.
    QString step(const QList<MetaCard>& now, int number) {
        const int pick = int(m_random.bounded(100));
        if (now.isEmpty() || pick < 12) {
            return create(now, number);
        }
        const MetaCard& card = now[qsizetype(m_random.bounded(quint32(now.size())))];
        if (pick < 24) {
            MetaCard edited = card;
            edited.content = card.content.toString() + QStringLiteral(" more text");
            save(edited);
            return "edit body of " + card.id;
        }
        if (pick < 34) {
            return rename(now, number);
        }
        if (pick < 44) {
            MetaCard edited = card;
            const MetaCard& parent = now[qsizetype(m_random.bounded(quint32(now.size())))];
            if (edited.from.isEmpty() || m_random.bounded(2) == 0) {
                edited.addFrom(parent);
            } else {
                edited.from.removeIf(
                    [&](const MetaCardReference& p) { return p.id() == card.from.first().id(); });
            }
            save(edited);
            return "change parents of " + card.id;
        }
        if (pick < 52) {
            MetaCard edited = card;
            if (edited.tags.isEmpty() || m_random.bounded(2) == 0) {
                edited.addTag(QStringLiteral("tag%1").arg(m_random.bounded(12)));
            } else {
                edited.removeTag(edited.tags.first());
            }
            save(edited);
            return "change tags of " + card.id;
        }
        if (pick < 60) {
            m_db.transaction([&] {
                m_trash.createDeletedMetaCard(card);
                m_cards.deleteMetaCardById(card.id);
                m_projects.deleteMetaCardFromProjects(card.id);
            });
            m_trashed.append(card);
            return "delete " + card.id;
        }
        if (pick < 66 && !m_trashed.isEmpty()) {
            const MetaCard back =
                m_trashed.takeAt(qsizetype(m_random.bounded(quint32(m_trashed.size()))));
            MetaCard restored{.id = back.id,
                              .title = back.title,
                              .content = back.content,
                              .createdAt = back.createdAt,
                              .tags = back.tags};
            m_db.transaction([&] {
                m_trash.deleteDeletedMetaCardById(back.id);
                m_cards.createOrUpdateMetaCard(restored);
            });
            return "restore " + back.id;
        }
        if (pick < 71) {
            Project project = Project::fromName(QStringLiteral("project %1").arg(number));
            m_projects.createOrUpdateProject(project);
            m_projects.batchCreateOrUpdateMetaCardProjectRow(
                {MetaCardProject{.metaCardId = card.id, .projectId = project.id}});
            return "project with " + card.id;
        }
        if (pick < 76) {
            m_cards.touchMetaCardRow(card.id);
            return "touch " + card.id;
        }
        if (pick < 80) {
            const QString tag = QStringLiteral("tag%1").arg(m_random.bounded(12));
            m_cards.updateNameOfTagRow(tag, tag + QStringLiteral("x%1").arg(number));
            m_cards.touchTagRow(tag);
            return "rename tag " + tag;
        }
        if (pick < 86) {
            // A save that fails half-way: nothing of it stays.
            try {
                m_db.transaction([&] {
                    MetaCard edited = card;
                    edited.title = card.title + QStringLiteral(" (failed)");
                    edited.addTag(QStringLiteral("failed"));
                    save(edited);
                    create(now, number);
                    throw StoreError(QStringLiteral("stop"));
                });
            } catch (const StoreError&) {
            }
            return "rolled back";
        }
        if (pick < 92) {
            // Several cards in one transaction, as the editor saves a card with the cards its
            // references name and touches its first parent.
            m_db.transaction([&] {
                create(now, number);
                MetaCard edited = card;
                edited.content = card.content.toString() + QStringLiteral(" [[") +
                                 now.first().title + QStringLiteral("]]");
                edited.references.append(now.first());
                save(edited);
                m_cards.touchMetaCardRow(now.last().id);
            });
            return "a transaction of several";
        }
        if (pick < 96) {
            // A card whose title another card's body names, without a reference row.
            MetaCard edited = card;
            edited.references = {};
            save(edited);
            return "drop references of " + card.id;
        }
        return create(now, number);
    }

private:
    void save(const MetaCard& card) {
        m_db.transaction([&] { m_cards.createOrUpdateMetaCard(card); });
    }

    QString create(const QList<MetaCard>& now, int number) {
        MetaCard card{.title = QStringLiteral("new %1").arg(number),
                      .content = QStringLiteral("body %1").arg(number)};
        if (!now.isEmpty()) {
            const MetaCard& parent = now[qsizetype(m_random.bounded(quint32(now.size())))];
            card.addFrom(parent);
            const MetaCard& referred = now[qsizetype(m_random.bounded(quint32(now.size())))];
            card.content = card.content.toString() + QStringLiteral(" [[") + referred.title +
                           QStringLiteral("]]");
            card.references.append(referred);
        }
        card.addTag(QStringLiteral("tag%1").arg(m_random.bounded(12)));
        m_db.transaction([&] {
            m_cards.createOrUpdateMetaCard(card);
            if (!card.from.isEmpty()) {
                m_cards.touchMetaCardRow(card.from.first().id());
            }
        });
        return "create " + card.id;
    }

    QString rename(const QList<MetaCard>& now, int number) {
        // Preferably a card that others refer to: their bodies change too.
        QList<MetaCard> referred;
        for (const MetaCard& card : now) {
            if (!card.referenced.isEmpty()) {
                referred.append(card);
            }
        }
        const QList<MetaCard>& from = referred.isEmpty() ? now : referred;
        MetaCard card = from[qsizetype(m_random.bounded(quint32(from.size())))];
        card.title = QStringLiteral("renamed %1").arg(number);
        save(card);
        return "rename " + card.id;
    }

    MyDatabase& m_db;
    QRandomGenerator& m_random;
    MemoryDraftStorage m_drafts;
    MetaCardRepository m_cards;
    TrashRepository m_trash;
    ProjectRepository m_projects;
    QList<MetaCard> m_trashed;
};

}  // namespace

class KeptCardListTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString collection(int cards, quint64 seed) {
        const QString path = m_dir.filePath(QStringLiteral("cards-%1-%2.db").arg(cards).arg(seed));
        if (!QFile::exists(path)) {
            MyDatabase database(MyDatabase::constructDb(path));
            CollectionGenerator::generate(database, {.cards = cards, .seed = seed, .now = kNow});
        }
        const QString copy = m_dir.filePath(QStringLiteral("work-%1.db").arg(++m_copies));
        QFile::copy(path, copy);
        return copy;
    }
    int m_copies = 0;

private slots:
    // The property: random sequences of writes; after each step the kept list is what a fresh
    // read gives. With `firstCards`, the first steps run while the rest of the collection is
    // still being read (the event loop does not run, so it cannot arrive).
    void keptListEqualsAFreshRead_data() {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("firstCards");
        QTest::newRow("seed 1") << quint64(1) << 150 << 250 << 0;
        QTest::newRow("seed 2") << quint64(2) << 60 << 250 << 0;
        QTest::newRow("seed 3, from the first cards") << quint64(3) << 150 << 150 << 25;
        QTest::newRow("seed 4, from the first cards") << quint64(4) << 80 << 150 << 10;
    }
    void keptListEqualsAFreshRead() {
        QFETCH(quint64, seed);
        QFETCH(int, cards);
        QFETCH(int, steps);
        QFETCH(int, firstCards);
        MyDatabase database(MyDatabase::constructDb(collection(cards, seed)));
        QRandomGenerator random(seed);
        Writer writer(database, random);
        MetaCardMap kept;
        Mirror mirror(kept);
        // The tags' card counts follow the same steps.
        TagCardCounts tagCounts(kept.cards());
        CardListListeners listeners{&mirror, &tagCounts};
        const auto keep =
            writer.cards().keepAllMetaCards(kept, listeners, {.firstCards = firstCards});
        int fullReads = 1;
        // While the rest is read, changes are flushed by hand; the event loop delivers it.
        const int stepsWhileLoading = firstCards > 0 ? 20 : 0;
        for (int number = 0; number < steps; ++number) {
            QList<MetaCard> fresh = freshRead(database);
            QString did = writer.step(fresh, number);
            if (number % 50 == 49) {
                // Another program writes to the file: seen at the next change.
                MyDatabase other(MyDatabase::constructDb(database.connection().path()));
                MemoryDraftStorage drafts;
                MetaCardRepository elsewhere(other, drafts);
                other.transaction([&] {
                    elsewhere.createOrUpdateMetaCard(
                        MetaCard{.title = QStringLiteral("from elsewhere %1").arg(number),
                                 .content = QString()});
                    elsewhere.deleteMetaCardById(fresh.last().id);
                });
                writer.cards().touchMetaCardRow(fresh.first().id);
                did += ", then another program wrote";
                ++fullReads;
            }
            if (number == 120) {
                database.notifyEveryTableChanged();  // as after a restore of the whole file
                did += ", then the file was replaced";
                ++fullReads;
            }
            if (number < stepsWhileLoading) {
                database.flushNotifications();
            } else {
                if (number == stepsWhileLoading && firstCards > 0) {
                    QTRY_VERIFY(mirror.complete);
                }
                QCoreApplication::processEvents();
                database.flushNotifications();
            }
            fresh = freshRead(database);
            const QList<MetaCard> compared =
                mirror.complete ? fresh : fresh.first(std::min(fresh.size(), kept.size()));
            const QString fault = difference(kept.cards(), compared);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("step %1 (%2): %3").arg(number).arg(did, fault)));
            QVERIFY2(indexFault(kept).isEmpty(), qPrintable(indexFault(kept)));
            QVERIFY2(mirror.faults.isEmpty(), qPrintable(mirror.faults.join(u'\n')));
            if (!mirror.complete) {
                QVERIFY(kept.size() >= firstCards);
                QVERIFY(!tagCounts.counts());
            } else {
                QVERIFY(tagCounts.counts());
                QCOMPARE(keptTagCounts(*tagCounts.counts()), freshTagCounts(database));
            }
        }
        // Everything else was patched in place, card by card.
        QVERIFY(mirror.complete);
        QVERIFY(mirror.steps > steps);
        QVERIFY2(mirror.replacements <= fullReads + (firstCards > 0 ? 1 : 0),
                 qPrintable(QStringLiteral("%1 full reads").arg(mirror.replacements)));
    }

    // A save that fails half-way: the rename has already rewritten the bodies of the cards
    // that refer to the card when its row refuses the title. The transaction is rolled back,
    // and the kept list is the very list it was: no step, no emission.
    void rolledBackWriteLeavesTheListAsItWas() {
        KeptList list(collection(60, 5));
        const QList<MetaCard> before = list.kept.cards();
        MetaCard referred;
        for (const MetaCard& card : before) {
            if (!card.referenced.isEmpty()) {
                referred = card;
                break;
            }
        }
        QVERIFY(!referred.referenced.isEmpty());
        referred.title = QString(513, u'x');
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, list.database.transaction([&] {
            list.repository.createOrUpdateMetaCard(MetaCard{.title = "new", .content = ""});
            list.repository.deleteMetaCardById(before.last().id);
            list.repository.createOrUpdateMetaCard(referred);
        }));
        QCoreApplication::processEvents();
        list.database.flushNotifications();
        QCOMPARE(list.mirror.emissions, 1);
        QCOMPARE(list.mirror.steps, 0);
        QVERIFY(list.kept.cards().constData() == before.constData());  // not even copied
        QVERIFY(difference(list.kept.cards(), freshRead(list.database)).isEmpty());
    }

    // A change waits to be read when a transaction opens, and the event loop turns while it is
    // open (a dialog, say): reading then would take in what the transaction has not committed,
    // and keep it after the rollback.
    void nothingIsReadWhileATransactionIsOpen() {
        KeptList list(collection(40, 9));
        MetaCard card = list.kept.cards()[5];
        list.repository.touchMetaCardRow(card.id);  // waits for the event loop
        try {
            list.database.transaction([&] {
                card.title = QStringLiteral("not committed");
                list.repository.createOrUpdateMetaCard(card);
                QCoreApplication::processEvents();
                list.database.flushNotifications();
                throw StoreError(QStringLiteral("stop"));
            });
        } catch (const StoreError&) {
        }
        QCoreApplication::processEvents();
        list.database.flushNotifications();
        QCOMPARE(list.mirror.emissions, 2);  // the touch
        QCOMPARE(list.kept.cards().first().id, card.id);
        QVERIFY2(difference(list.kept.cards(), freshRead(list.database)).isEmpty(),
                 qPrintable(difference(list.kept.cards(), freshRead(list.database))));
    }

    // Another program (here: another connection) writes to the file. Nothing tells this one;
    // at its next change it sees that someone else committed and reads everything.
    void anotherProgramsWritesAreReadAtTheNextChange() {
        const QString path = collection(60, 6);
        KeptList list(path);
        const QList<MetaCard> before = list.kept.cards();
        {
            MyDatabase other(MyDatabase::constructDb(path));
            MemoryDraftStorage otherDrafts;
            MetaCardRepository elsewhere(other, otherDrafts);
            other.transaction([&] {
                elsewhere.createOrUpdateMetaCard(
                    MetaCard{.id = "elsewhere", .title = "from elsewhere", .content = ""});
                elsewhere.deleteMetaCardById(before[3].id);
                MetaCard renamed = before[7];
                renamed.title = QStringLiteral("renamed elsewhere");
                elsewhere.createOrUpdateMetaCard(renamed);
            });
        }
        QCoreApplication::processEvents();
        QCOMPARE(list.mirror.emissions, 1);  // not seen yet
        QVERIFY(!list.kept.contains(u"elsewhere"));

        list.repository.touchMetaCardRow(before[20].id);
        QCoreApplication::processEvents();
        list.database.flushNotifications();
        QCOMPARE(list.mirror.replacements, 2);
        QVERIFY(list.kept.contains(u"elsewhere"));
        QVERIFY(!list.kept.contains(before[3].id));
        QVERIFY2(difference(list.kept.cards(), freshRead(list.database)).isEmpty(),
                 qPrintable(difference(list.kept.cards(), freshRead(list.database))));
        QVERIFY(indexFault(list.kept).isEmpty());
    }

    // A compaction of ours through another connection changes no row: the next change is read
    // card by card. A commit of another program before or after it (a compaction holds the
    // file while it runs) is still seen, and everything is read.
    void ourCompactionIsNotAnotherProgramsWrite_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("readsEverything");
        QTest::newRow("the compaction alone") << "" << false;
        QTest::newRow("another program wrote before it") << "before" << true;
        QTest::newRow("another program wrote after it") << "after" << true;
        // Any commit in between counts, even one the list will hear of anyway.
        QTest::newRow("this connection wrote meanwhile") << "here" << true;
    }
    void ourCompactionIsNotAnotherProgramsWrite() {
        QFETCH(QString, elsewhere);
        QFETCH(bool, readsEverything);
        const QString path = collection(60, 11);
        KeptList list(path);
        const QList<MetaCard> before = list.kept.cards();
        auto otherWrites = [&] {
            MyDatabase other(MyDatabase::constructDb(path));
            MemoryDraftStorage otherDrafts;
            MetaCardRepository(other, otherDrafts)
                .createOrUpdateMetaCard(
                    MetaCard{.id = "elsewhere", .title = "from elsewhere", .content = ""});
        };

        const MyDatabase::FileMark mark = list.database.markFile();
        if (elsewhere == "before") {
            otherWrites();
        } else if (elsewhere == "here") {
            list.database.connection().execute("UPDATE meta_card_rows SET title = title");
        }
        MyDatabase::vacuumFile(path);
        if (elsewhere == "after") {
            otherWrites();
        }
        list.database.ownCommitDone(mark);

        list.repository.touchMetaCardRow(before[20].id);
        QCoreApplication::processEvents();
        list.database.flushNotifications();
        QCOMPARE(list.mirror.replacements, readsEverything ? 2 : 1);
        QCOMPARE(list.kept.contains(u"elsewhere"), elsewhere == "before" || elsewhere == "after");
        QVERIFY2(difference(list.kept.cards(), freshRead(list.database)).isEmpty(),
                 qPrintable(difference(list.kept.cards(), freshRead(list.database))));
        QVERIFY(list.mirror.faults.isEmpty());
    }

    // Which writes are read card by card and which read everything.
    void changesAreReadByCard_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("readsEverything");
        QTest::newRow("save") << "save" << false;
        QTest::newRow("tag rename") << "tag rename" << false;
        QTest::newRow("tag touched") << "tag touched" << false;
        QTest::newRow("a write that names no card") << "unnamed" << true;
        QTest::newRow("the file replaced") << "replaced" << true;
    }
    void changesAreReadByCard() {
        QFETCH(QString, write);
        QFETCH(bool, readsEverything);
        KeptList list(collection(40, 7));
        const MetaCard card = list.kept.cards()[10];
        if (write == "save") {
            MetaCard edited = card;
            edited.title = "saved";
            list.database.transaction([&] { list.repository.createOrUpdateMetaCard(edited); });
        } else if (write == "tag rename") {
            list.repository.updateNameOfTagRow(card.tags.first(), "renamed tag");
        } else if (write == "tag touched") {
            list.repository.touchTagRow(card.tags.first());
        } else if (write == "unnamed") {
            list.database.write("UPDATE meta_card_rows SET title = 'by hand' WHERE id = ?1",
                                Table::MetaCardRows,
                                [&](sql::Statement& s) { s.bind(1, card.id); });
        } else {
            list.database.notifyEveryTableChanged();
        }
        QCoreApplication::processEvents();
        list.database.flushNotifications();
        QCOMPARE(list.mirror.replacements, readsEverything ? 2 : 1);
        QVERIFY(difference(list.kept.cards(), freshRead(list.database)).isEmpty());
        QVERIFY(list.mirror.faults.isEmpty());
    }

    // A card others refer to takes another title: the lists of the cards that name it show the
    // new title, whether its own links stay, change in the same save, or name the card itself.
    void renameReachesTheListsThatNameTheCard_data() {
        QTest::addColumn<QString>("links");
        QTest::newRow("links kept") << "kept";
        QTest::newRow("a parent added") << "parent";
        QTest::newRow("a reference to itself") << "itself";
    }
    void renameReachesTheListsThatNameTheCard() {
        QFETCH(QString, links);
        KeptList list(collection(40, 9));
        MetaCard referred = list.kept.cards()[20];
        list.database.transaction([&] {
            for (const qsizetype at : {3, 11, 30}) {
                MetaCard referring = list.kept.cards()[at];
                referring.content = referring.content.toString() + QStringLiteral(" [[") +
                                    referred.title + QStringLiteral("]]");
                referring.references.append(referred);
                list.repository.createOrUpdateMetaCard(referring);
            }
            referred.addFrom(list.kept.cards()[5]);
            list.repository.createOrUpdateMetaCard(referred);
        });
        list.database.flushNotifications();
        referred = *list.kept.find(referred.id);
        QVERIFY(referred.referenced.size() >= 3);
        if (links == "parent") {
            referred.addFrom(list.kept.cards()[25]);
        } else if (links == "itself") {
            referred.content = referred.content.toString() + QStringLiteral(" [[") +
                               referred.title + QStringLiteral("]]");
            referred.references.append(referred);
            list.database.transaction([&] { list.repository.createOrUpdateMetaCard(referred); });
            list.database.flushNotifications();
            referred = *list.kept.find(referred.id);
        }
        referred.title = QStringLiteral("another title");
        list.database.transaction([&] { list.repository.createOrUpdateMetaCard(referred); });
        list.database.flushNotifications();

        QVERIFY(difference(list.kept.cards(), freshRead(list.database)).isEmpty());
        QVERIFY(list.mirror.faults.isEmpty());
        for (const MetaCardReference& referring : list.kept.find(referred.id)->referenced) {
            const MetaCard* card = list.kept.find(referring.id());
            QVERIFY(card->references.contains(MetaCardReference(referred.id, "another title")));
            QVERIFY(card->content.toString().contains("[[another title]]"));
        }
        for (const MetaCardReference& parent : list.kept.find(referred.id)->from) {
            QVERIFY(list.kept.find(parent.id())
                        ->to.contains(MetaCardReference(referred.id, "another title")));
        }
    }

    // The first cards come at once, equal to the top of a full read, and the rest is appended
    // below them in one step; what was written meanwhile is in it.
    void theRestArrivesBelowTheFirstCards() {
        KeptList list(collection(120, 8), {.firstCards = 30});
        QCOMPARE(list.kept.size(), 30);
        QVERIFY(!list.mirror.complete);
        QVERIFY(difference(list.kept.cards(), freshRead(list.database).first(30)).isEmpty());
        const QStringList firstIds = list.mirror.ids;

        // A card from far down is saved before the rest arrives: it comes to the top.
        const QList<MetaCard> fresh = freshRead(list.database);
        MetaCard edited = fresh[100];
        edited.content = QStringLiteral("edited while the rest was read");
        list.database.transaction([&] { list.repository.createOrUpdateMetaCard(edited); });
        list.database.flushNotifications();
        QCOMPARE(list.kept.cards().first().id, edited.id);
        QCOMPARE(list.kept.size(), 31);

        QTRY_VERIFY(list.mirror.complete);
        QCOMPARE(list.mirror.replacements, 1);
        QCOMPARE(list.mirror.ids.mid(1, 30), firstIds);  // nothing moved
        QVERIFY(difference(list.kept.cards(), freshRead(list.database)).isEmpty());
        QVERIFY(indexFault(list.kept).isEmpty());
        QVERIFY(list.mirror.faults.isEmpty());
    }

    // Held, the rest is not read until it is asked for (the first frame is drawn meanwhile);
    // a card saved meanwhile is in the list all the same.
    void aHeldRestWaitsToBeAskedFor() {
        KeptList list(collection(120, 10), {.firstCards = 30, .holdTheRest = true});
        MetaCard edited = freshRead(list.database)[90];
        edited.title = QStringLiteral("saved before the rest was read");
        list.database.transaction([&] { list.repository.createOrUpdateMetaCard(edited); });
        QTest::qWait(100);
        QVERIFY(!list.mirror.complete);
        QCOMPARE(list.kept.size(), 31);
        QCOMPARE(list.kept.cards().first().title, edited.title);

        list.keep->readTheRest();
        QTRY_VERIFY(list.mirror.complete);
        QCOMPARE(list.mirror.replacements, 1);
        QVERIFY(difference(list.kept.cards(), freshRead(list.database)).isEmpty());
        QVERIFY(list.mirror.faults.isEmpty());
    }
};

QTEST_GUILESS_MAIN(KeptCardListTest)
#include "tst_kept_card_list.moc"
