// The tags tab's card counts, kept from the home page's list of all cards as it changes instead
// of counted again at every save: after any sequence of the app's writes they are what the store
// counts afresh.

#include "browse/HomeController.h"
#include "generator/CollectionGenerator.h"
#include "project/TagsController.h"
#include "shell/ServiceRegistry.h"
#include "store/ConfigService.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TrashRepository.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// "name=count" of every tag some card carries, as a fresh watch of the store counts them, sorted.
QStringList freshCounts(MetaCardRepository& repository) {
    QStringList counts;
    const Subscription watch = repository.watchListTagWithCounts([&](const QList<Tag>& tags) {
        for (const Tag& tag : tags) {
            if (tag.count > 0) {
                counts.append(tag.name + u'=' + QString::number(tag.count));
            }
        }
    });
    counts.sort();
    return counts;
}

// The same, as the tags tab lists them.
QStringList listedCounts(const TagsController& tags) {
    QStringList counts;
    for (const ListedTag& listed : tags.listed()) {
        counts.append(listed.tag.name + u'=' + QString::number(listed.tag.count));
    }
    counts.sort();
    return counts;
}

}  // namespace

class TagsControllerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_collection;
    int m_copies = 0;

    template <class T>
    static const T& pick(QRandomGenerator& random, const QList<T>& list) {
        return list[qsizetype(random.bounded(quint32(list.size())))];
    }

private slots:
    void initTestCase() {
        // Few tag names over many cards, so that renames meet names in use.
        m_collection = m_dir.filePath(QStringLiteral("collection.db"));
        MyDatabase database(MyDatabase::constructDb(m_collection));
        CollectionGenerator::generate(
            database, {.cards = 150,
                       .seed = 21,
                       .now = QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc()),
                       .tagPool = 12});
        database.close();
    }
    void cleanupTestCase() { ServiceRegistry::instance().resetForTests(); }

    // Random sequences of writes; after each, the listed counts are a fresh count of the store.
    // The first write comes while the rest of the collection is still being read; a backup of
    // the collection as it was at the start is restored half-way.
    void countsFollowEveryWrite_data() {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("seed 1") << quint64(1);
        QTest::newRow("seed 2") << quint64(2);
        QTest::newRow("seed 3") << quint64(3);
    }
    void countsFollowEveryWrite() {
        QFETCH(quint64, seed);
        const QString path = m_dir.filePath(QStringLiteral("work-%1.db").arg(++m_copies));
        QVERIFY(QFile::copy(m_collection, path));
        MyDatabase database(MyDatabase::constructDb(path));
        MemoryDraftStorage drafts;
        MetaCardRepository repository(database, drafts);
        TrashRepository trash(database);
        auto& registry = ServiceRegistry::instance();
        registry.putUnowned(repository);
        const auto unregister = qScopeGuard([&] { registry.remove<MetaCardRepository>(); });
        ConfigService::useDatabase(database);
        QRandomGenerator random(seed);
        QList<MetaCard> trashed;

        HomeController home;
        TagsController tags;
        home.readTheRest();
        QVERIFY(!home.isComplete());
        QVERIFY(tags.count() > 0);  // counted by the store meanwhile

        for (int step = 0; step < 40; ++step) {
            QVERIFY(!tags.listed().isEmpty());
            MetaCard card = pick(random, home.metaCards());
            QString did;
            const int kind = step == 20 ? 8 : int(random.bounded(8));
            switch (kind) {
                case 0:
                case 1:
                    card.addTag(random.bounded(3) == 0 ? QStringLiteral("new %1").arg(step)
                                                       : pick(random, tags.listed()).tag.name);
                    database.transaction([&] { repository.createOrUpdateMetaCard(card); });
                    did = "tag added to " + card.id;
                    break;
                case 2:
                    if (!card.tags.isEmpty()) {
                        card.removeTag(pick(random, card.tags));
                    }
                    database.transaction([&] { repository.createOrUpdateMetaCard(card); });
                    did = "tag removed from " + card.id;
                    break;
                case 3:
                    database.transaction([&] {
                        trash.createDeletedMetaCard(card);
                        repository.deleteMetaCardById(card.id);
                    });
                    trashed.append(card);
                    did = "deleted " + card.id;
                    break;
                case 4:
                    if (!trashed.isEmpty()) {
                        const MetaCard back =
                            trashed.takeAt(qsizetype(random.bounded(quint32(trashed.size()))));
                        database.transaction([&] {
                            trash.deleteDeletedMetaCardById(back.id);
                            repository.createOrUpdateMetaCard(MetaCard{.id = back.id,
                                                                       .title = back.title,
                                                                       .content = back.content,
                                                                       .createdAt = back.createdAt,
                                                                       .tags = back.tags});
                        });
                        did = "restored " + back.id;
                    }
                    break;
                case 5: {
                    // To a new name, or to one in use (which the store refuses).
                    const QString from = pick(random, tags.listed()).tag.name;
                    const QString to = random.bounded(3) == 0 ? pick(random, tags.listed()).tag.name
                                                              : from + QStringLiteral(" renamed");
                    tags.updateNameOfTag(from, to);
                    did = "renamed " + from + " to " + to;
                    break;
                }
                case 6:
                    tags.togglePin(pick(random, tags.listed()).tag.id);
                    did = "pinned or unpinned";
                    break;
                case 7:
                    card.content = card.content.toString() + QStringLiteral(" edited");
                    database.transaction([&] { repository.createOrUpdateMetaCard(card); });
                    did = "body of " + card.id;
                    break;
                default:
                    database.replaceFile([&] {
                        QFile::remove(path);
                        QFile::copy(m_collection, path);
                    });
                    trashed.clear();
                    did = "backup restored";
                    break;
            }
            database.flushNotifications();
            QTRY_VERIFY(home.isComplete());
            QVERIFY(home.tagCardCounts());  // kept with the list, not counted by the store
            const QStringList fresh = freshCounts(repository);
            QTRY_VERIFY2_WITH_TIMEOUT(
                listedCounts(tags) == fresh,
                qPrintable(QStringLiteral("step %1 (%2):\n listed %3\n "
                                          "fresh  %4")
                               .arg(step)
                               .arg(did, listedCounts(tags).join(u' '), fresh.join(u' '))),
                2000);
        }
    }
};

QTEST_GUILESS_MAIN(TagsControllerTest)
#include "tst_tags_controller.moc"
