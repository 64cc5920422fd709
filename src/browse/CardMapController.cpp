/*
 * Keeps the card map's columns in step with the collection in GlobalState. The constructor builds
 * the first columns from the freshest copy of the card. A zero-interval single-shot timer then
 * merges HomeController's metaCardsChanged signals into one refresh per event-loop turn. Taps and
 * refreshes both rewrite m_cardsGroup and pass it through showColumns, which fills the column
 * model and emits columnsChanged. m_tapped records the card behind each later column, so refresh
 * can rebuild those columns from fresh data.
 */
#include "browse/CardMapController.h"

#include "browse/CardMapColumns.h"
#include "browse/HomeController.h"
#include "model/GlobalState.h"
#include "shell/ServiceRegistry.h"

CardMapController::CardMapController(MetaCard metaCard, QObject* parent)
    : QObject(parent), m_metaCard(std::move(metaCard)) {
    const MetaCardMap& cards = GlobalState::metaCardsMap();
    if (const MetaCard* current = cards.find(m_metaCard.id)) {
        m_metaCard = *current;
    }
    m_cardsGroup = CardMapColumns::getInitCardsGroup(m_metaCard, cards);
    m_initialColumns = int(m_cardsGroup.size());
    m_initialShape = m_initialColumns;
    showColumns();

    m_collectionTimer.setSingleShot(true);
    m_collectionTimer.setInterval(0);
    connect(&m_collectionTimer, &QTimer::timeout, this, &CardMapController::refresh);
    auto& registry = ServiceRegistry::instance();
    // Without a registered HomeController, the map is never refreshed by collection changes.
    if (registry.has<HomeController>()) {
        connect(registry.find<HomeController>().get(), &HomeController::metaCardsChanged,
                &m_collectionTimer, qOverload<>(&QTimer::start));
    }
}

void CardMapController::onTapCard(int columnIndex, const QString& cardId) {
    if (columnIndex < 0 || columnIndex >= m_cardsGroup.size()) {
        return;
    }
    const MetaCardMap& cards = GlobalState::metaCardsMap();
    const MetaCard* tapped = cards.find(cardId);
    if (!tapped) {
        return;
    }
    m_cardsGroup = CardMapColumns::onTapCard(m_cardsGroup, columnIndex, *tapped, cards);
    // Taps made left of this column stay. Example: 3 first columns plus 2 taps gives 5 columns;
    // tapping in column 3 keeps 3+1-3 = 1 tap, then appends the new one.
    const int keptTaps = std::max(0, columnIndex + 1 - m_initialColumns);
    m_tapped = m_tapped.mid(0, keptTaps);
    m_tapped.append(cardId);
    // A tap inside the first columns drops the first columns to its right, so later refreshes
    // rebuild only columnIndex+1 of them.
    m_initialColumns = std::min(m_initialColumns, columnIndex + 1);
    showColumns();
}

void CardMapController::refresh() {
    const MetaCardMap& cards = GlobalState::metaCardsMap();
    if (const MetaCard* current = cards.find(m_metaCard.id)) {
        m_metaCard = *current;
    }
    QList<QList<MetaCard>> group = CardMapColumns::getInitCardsGroup(m_metaCard, cards);
    if (group.size() != m_initialShape) {
        // The card gained its first parent or lost its last: start again from the card.
        m_tapped.clear();
        m_initialColumns = int(group.size());
        m_initialShape = m_initialColumns;
    }
    group = group.mid(0, m_initialColumns);
    for (const QString& id : std::as_const(m_tapped)) {
        const MetaCard* tapped = cards.find(id);
        if (!tapped) {
            // A tapped card that has vanished ends the chain: it and every later tap are dropped,
            // keeping one tap per column already appended past the first ones.
            m_tapped = m_tapped.mid(0, group.size() - m_initialColumns);
            break;
        }
        group.append(CardMapColumns::getChildrenOfCards(*tapped, cards));
    }
    m_cardsGroup = group;
    showColumns();
}

void CardMapController::showColumns() {
    m_columns.setColumns(m_cardsGroup);
    emit columnsChanged();
}

QStringList CardMapController::openedIds() const {
    // The first columns: [card] then its children, or parents, the card with its siblings,
    // then its children.
    QStringList opened = m_initialShape == 2 ? QStringList{m_metaCard.id, QString()}
                                             : QStringList{QString(), m_metaCard.id, QString()};
    opened = opened.mid(0, m_initialColumns);
    for (const QString& id : m_tapped) {
        if (!opened.isEmpty()) {
            opened.last() = id;
        }
        opened.append(QString());
    }
    return opened;
}
