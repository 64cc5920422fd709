/*
 * Tests that GlobalState reads its card list and map from whichever CardCollection is registered
 * in ServiceRegistry at the moment of the call. It also tests that the theme-mode counter counts
 * notifications and emits once for each. cleanup, which QTest runs after every test slot, resets
 * the registry so that a registration never carries over.
 */
#include "model/CardCollection.h"
#include "model/GlobalState.h"
#include "shell/ServiceRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A collection of cards, as the home controller registers one.
class Collection : public CardCollection {
public:
    // Members initialize in declaration order, so m_cards copies cards before m_map takes it by
    // move; declaring m_map first would copy an already moved-from list.
    explicit Collection(QList<MetaCard> cards) : m_cards(cards), m_map(std::move(cards)) {}
    const QList<MetaCard>& metaCards() const override { return m_cards; }
    const MetaCardMap& metaCardsMap() const override { return m_map; }

private:
    QList<MetaCard> m_cards;
    MetaCardMap m_map;
};

}  // namespace

class GlobalStateTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ServiceRegistry::instance().resetForTests(); }

    // The cards are those of the collection registered now: none before one is, and none again
    // once it is gone.
    void cardsComeFromTheRegisteredCollection() {
        QVERIFY(GlobalState::metaCards().isEmpty());
        QVERIFY(GlobalState::metaCardsMap().isEmpty());
        {
            Collection collection(
                {MetaCard{.id = "a", .title = "A"}, MetaCard{.id = "b", .title = "B"}});
            // The registry gets the collection without owning it, so the remove has to come before
            // the block ends and destroys the local.
            ServiceRegistry::instance().putUnowned(static_cast<CardCollection&>(collection));
            QCOMPARE(GlobalState::metaCards().size(), 2);
            QCOMPARE(GlobalState::metaCards().first().title, "A");
            QVERIFY(GlobalState::metaCardsMap().find(u"b"));
            QCOMPARE(GlobalState::metaCardsMap().find(u"b")->title, "B");
            QVERIFY(!GlobalState::metaCardsMap().find(u"c"));
            ServiceRegistry::instance().remove<CardCollection>();
        }
        QVERIFY(GlobalState::metaCards().isEmpty());
        QVERIFY(GlobalState::metaCardsMap().isEmpty());
    }

    void themeModeCounter() {
        GlobalState& state = GlobalState::instance();
        QSignalSpy spy(&state, &GlobalState::themeModeChanged);
        // The counter is read relative to its earlier value, since the singleton keeps counting
        // across tests.
        const int before = state.themeMode();
        state.notifyThemeModeChanged();
        state.notifyThemeModeChanged();
        QCOMPARE(state.themeMode(), before + 2);
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(GlobalStateTest)
#include "GlobalStateTest.moc"
