#pragma once

#include "browse/CardListSorterController.h"

#include <QtQml/qqmlregistration.h>

// The waterfall ("Surfing"): every card of the collection in a shuffled order that stays put
// until the user asks for a new one. The order depends only on the set of card ids and on
// `shuffleSeed`, the number of new orders asked for since start, so editing a card keeps it and
// adding or removing one gives a new one. Lives as long as the home layout.
class CardWaterfallController : public CardListSorterController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int shuffleSeed READ shuffleSeed NOTIFY shuffleSeedChanged)
    // True from start until the whole collection has been read: the tab has no cards yet.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit CardWaterfallController(QObject* parent = nullptr);

    int shuffleSeed() const { return m_shuffleSeed; }
    bool loading() const { return m_loading; }

    // Every card again, shuffled; with `newOrder`, a new seed first.
    Q_INVOKABLE void refreshCards(bool newOrder);
    // The refresh button: a new order, from the top.
    Q_INVOKABLE void refresh();

signals:
    void shuffleSeedChanged();
    void loadingChanged();

protected:
    QList<MetaCard> loadCards() override;
    void reload(Change change) override;

private:
    void setLoading(bool loading);

    int m_shuffleSeed = 0;
    bool m_loading = false;
};
