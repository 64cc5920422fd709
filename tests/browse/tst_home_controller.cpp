// The home controller's list of all cards and the home list model over it: the first cards
// at once, the rest appended below them, and a save that moves one row.

#include "browse/CardWaterfallController.h"
#include "browse/HomeController.h"
#include "generator/CollectionGenerator.h"
#include "model/GlobalState.h"
#include "project/TagsController.h"
#include "shell/ServiceRegistry.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

constexpr int kCards = 150;

QStringList idsOf(const CardListModel& model) {
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i) {
        ids.append(model.data(model.index(i), CardListModel::IdRole).toString());
    }
    return ids;
}

}  // namespace

class HomeControllerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;
    MemoryDraftStorage m_drafts;

private slots:
    void initTestCase() {
        m_db = std::make_unique<MyDatabase>(MyDatabase::constructDb(m_dir.filePath("cards.db")));
        CollectionGenerator::generate(
            *m_db, {.cards = kCards,
                    .seed = 11,
                    .now = QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc())});
        ServiceRegistry::instance().putPermanent(
            std::make_shared<MetaCardRepository>(*m_db, m_drafts));
    }
    void cleanupTestCase() {
        ServiceRegistry::instance().resetForTests();
        m_db.reset();
    }

    void firstCardsThenTheRestBelowThem() {
        HomeController home;
        CardListModel& model = *home.cards();
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(home.cardCount(), int(HomeController::kFirstScreenful));
        QCOMPARE(model.rowCount(), int(HomeController::kFirstScreenful));
        QVERIFY(!home.isComplete());
        QVERIFY(!GlobalState::metaCardsComplete());
        const QStringList first = idsOf(model);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy completed(&home, &HomeController::completeChanged);

        QTRY_VERIFY(home.isComplete());
        QCOMPARE(completed.count(), 1);
        QVERIFY(GlobalState::metaCardsComplete());
        QCOMPARE(home.cardCount(), kCards);
        QCOMPARE(model.rowCount(), kCards);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), int(HomeController::kFirstScreenful));
        QCOMPARE(inserted[0][2].toInt(), kCards - 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(idsOf(model).first(first.size()), first);
        for (int i = 0; i < kCards; ++i) {
            QCOMPARE(home.metaCardsMap().indexOf(home.metaCards()[i].id), i);
        }
    }

    // Screens other than the home page take the list through GlobalState: it waits for the
    // rest of the collection instead of handing out the first cards.
    void otherScreensGetEveryCard() {
        HomeController home;
        QVERIFY(!home.isComplete());
        QSignalSpy inserted(home.cards(), &QAbstractItemModel::rowsInserted);
        QCOMPARE(GlobalState::metaCards().size(), kCards);
        QVERIFY(home.isComplete());
        QCOMPARE(home.cards()->rowCount(), kCards);
        QCOMPARE(inserted.count(), 1);
        QVERIFY(GlobalState::metaCardsMap().contains(home.metaCards().last().id));
    }

    // The tags tab is made with the home page too; counting every tag's cards reads all tag
    // links, so it waits until the first cards are on screen and the rest is asked for.
    void theTagsWaitForTheFirstFrame() {
        HomeController home;
        TagsController tags;
        QCoreApplication::processEvents();
        QVERIFY(!home.pastFirstFrame());
        QCOMPARE(tags.count(), 0);
        QSignalSpy passed(&home, &HomeController::firstFramePassed);
        home.readTheRest();
        QCOMPARE(passed.count(), 1);
        QVERIFY(tags.count() > 0);
        home.readTheRest();
        QCOMPARE(passed.count(), 1);
    }

    // The waterfall tab is made with the home page. It shows every card, so it takes them once
    // the rest has been read instead of making the start wait for them.
    void theWaterfallDoesNotHoldUpTheStart() {
        HomeController home;
        CardWaterfallController waterfall;
        QCoreApplication::processEvents();
        QVERIFY(!home.isComplete());
        QCOMPARE(waterfall.count(), 0);
        QVERIFY(waterfall.loading());
        QTRY_VERIFY(home.isComplete());
        QTRY_COMPARE(waterfall.count(), kCards);
        QVERIFY(!waterfall.loading());
    }

    // Opening a card on screen right after start takes it from the first cards as they are,
    // without waiting for the rest.
    void aListedCardIsFoundWithoutWaiting() {
        HomeController home;
        QVERIFY(!home.isComplete());
        const MetaCard* listed = GlobalState::listedMetaCard(home.metaCards()[5].id);
        QVERIFY(listed);
        QCOMPARE(listed->title, home.metaCards()[5].title);
        QVERIFY(!GlobalState::listedMetaCard(u"no such card"));
        QVERIFY(!home.isComplete());
    }

    void aSaveMovesOneRow() {
        HomeController home;
        QTRY_VERIFY(home.isComplete());
        CardListModel& model = *home.cards();
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy lists(&home, &HomeController::metaCardsChanged);
        const QStringList before = idsOf(model);

        MetaCard card = home.metaCards()[120];
        card.content = QStringLiteral("edited");
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        m_db->transaction([&] { repository->createOrUpdateMetaCard(card); });
        QTRY_COMPARE(lists.count(), 1);

        QCOMPARE(moved.count(), 1);
        QCOMPARE(inserted.count() + removed.count() + reset.count(), 0);
        QCOMPARE(model.cardAt(0).id, card.id);
        QCOMPARE(model.data(model.index(0), CardListModel::ContentRole).toString(),
                 QStringLiteral("edited"));
        QStringList expected = before;
        expected.move(120, 0);
        QCOMPARE(idsOf(model), expected);
        QCOMPARE(home.metaCardsMap().indexOf(card.id), 0);
    }
};

QTEST_GUILESS_MAIN(HomeControllerTest)
#include "tst_home_controller.moc"
