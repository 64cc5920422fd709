#include "browse/CardWaterfallController.h"

#include "browse/CardSorter.h"
#include "model/GlobalState.h"

CardWaterfallController::CardWaterfallController(QObject* parent)
    : CardListSorterController(parent) {
    start();
}

QList<MetaCard> CardWaterfallController::loadCards() {
    return GlobalState::metaCards();
}

void CardWaterfallController::refreshCards(bool newOrder) {
    if (newOrder) {
        ++m_shuffleSeed;
        emit shuffleSeedChanged();
    }
    const QList<MetaCard>& cards = GlobalState::metaCards();
    QList<MetaCard> shuffled =
        CardSorter::inOrder(cards, CardSorter::shuffledOrder(cards, quint64(m_shuffleSeed)));
    // The same seed over the same cards keeps the order: shown as a change, views stay put.
    if (newOrder) {
        showNewOrder(shuffled);
    } else {
        show(shuffled);
    }
}

void CardWaterfallController::refresh() {
    refreshCards(true);
    emit jumpToTopRequested();
}

void CardWaterfallController::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void CardWaterfallController::reload(Change change) {
    if (!GlobalState::metaCardsComplete() &&
        (change == Change::start || change == Change::collection)) {
        // Made with the home page while only its first cards have been read: the waterfall
        // shows every card, and waiting for them here would hold back the start's first frame.
        // The rest arrives as a change of the collection, which loads it then.
        setLoading(true);
        return;
    }
    setLoading(false);
    switch (change) {
        case Change::start:
            refreshCards(false);
            return;
        case Change::collection:
            // In random mode the same seed gives the same order while the set of cards stays.
            if (sortMode() == CardSortMode::random) {
                refreshCards(false);
            } else {
                show(sorted(loadCards()));
            }
            return;
        default:
            // A chosen mode, "Random" included, shows the collection sorted by it: in random
            // mode that is the collection's own order until a new shuffle.
            CardListSorterController::reload(change);
            return;
    }
}
