#pragma once

#include "browse/CardListModel.h"
#include "browse/CardSortMode.h"
#include "model/MetaCard.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>
#include <QVariantList>

// What the list screens (a card's children, the waterfall, the cards of a tag) share: the sort
// mode and direction, full tiles or titles only, and the list they show, kept in step with the
// collection of all cards.
//
// The contract for the screens' controllers that extend it: a change of the sort mode turns the
// direction back to "largest or latest first", loads the list again, sorts it and asks the view
// to jump to the top; a change of direction loads, sorts and jumps; a change of the collection
// loads and sorts, and the view stays where it is; the display mode is written to the
// preference "detail_card_mode", which every list screen starts from.
class CardListSorterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the controller of a list screen")
    Q_PROPERTY(bool detailMode READ detailMode WRITE setDetailMode NOTIFY detailModeChanged)
    Q_PROPERTY(bool withReferences READ withReferences WRITE setWithReferences NOTIFY
                   withReferencesChanged)
    // A CardSortMode, as its number.
    Q_PROPERTY(int sortMode READ sortModeValue WRITE setSortModeValue NOTIFY sortModeChanged)
    Q_PROPERTY(bool ascending READ ascending WRITE setAscending NOTIFY ascendingChanged)
    Q_PROPERTY(CardListModel* cards READ cards CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isRandom READ isRandom NOTIFY sortModeChanged)
    Q_PROPERTY(bool showsCreatedAt READ showsCreatedAt NOTIFY sortModeChanged)
    // Whether the screen is shown: while it is not, changes of the collection wait until it is
    // shown again (a hidden list of many cards costs nothing on each save).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    static constexpr const char* kDetailModeKey = "detail_card_mode";

    explicit CardListSorterController(QObject* parent = nullptr);

    bool detailMode() const { return m_detailMode; }
    void setDetailMode(bool detailMode);
    bool withReferences() const { return m_withReferences; }
    void setWithReferences(bool withReferences);
    CardSortMode sortMode() const { return m_sortMode; }
    void setSortMode(CardSortMode mode);
    int sortModeValue() const { return int(m_sortMode); }
    void setSortModeValue(int mode);
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool isRandom() const { return m_sortMode == CardSortMode::random; }
    bool showsCreatedAt() const { return m_sortMode == CardSortMode::createdAt; }

    CardListModel* cards() { return &m_model; }
    int count() const { return m_model.count(); }
    const QList<MetaCard>& shownCards() const { return m_model.cards(); }

    // The sort menu's entries in its order: {mode, label} with the label a translation key;
    // "Random" only when `showRandom`.
    Q_INVOKABLE QVariantList menuEntries(bool showRandom) const;
    Q_INVOKABLE void toggleDirection() { setAscending(!m_ascending); }
    // The ids of the listed cards, in list order.
    Q_INVOKABLE QStringList listedIds() const;

signals:
    void detailModeChanged();
    void withReferencesChanged();
    void sortModeChanged();
    void ascendingChanged();
    void countChanged();
    void activeChanged();
    // The view scrolls back to the first card.
    void jumpToTopRequested();

protected:
    enum class Change { start, sortMode, ascending, collection, withReferences };

    // Reads the display mode, follows the collection of all cards and shows the first list.
    // Called by the extending controller once it is ready to load.
    void start();
    // Sets `withReferences` before start, without loading.
    void initWithReferences(bool withReferences) { m_withReferences = withReferences; }
    // The list in the screen's own order (before sorting).
    virtual QList<MetaCard> loadCards() = 0;
    // Shows the list again after `change`. By default: loads, sorts by the mode, shows, and
    // jumps to the top after a change of mode or direction.
    virtual void reload(Change change);

    // `cards` in the current order (a copy; `random` keeps it as it is).
    QList<MetaCard> sorted(const QList<MetaCard>& cards) const;
    // Shows `cards`: as a change of the list shown (views keep their place), or as a new order
    // of the whole list.
    void show(const QList<MetaCard>& cards);
    void showNewOrder(const QList<MetaCard>& cards);

private:
    void collectionChanged();

    bool m_detailMode = true;
    bool m_withReferences = false;
    CardSortMode m_sortMode = CardSortMode::random;
    bool m_ascending = false;
    bool m_active = true;
    bool m_collectionPending = false;  // changed while not shown
    CardListModel m_model;
    // Several writes in one turn of the event loop show as one new list.
    QTimer m_collectionTimer;
};
