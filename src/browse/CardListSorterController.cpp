/*
 * Keeps one sorted card list for a list screen and feeds it to its CardListModel. Changes to the
 * collection, sort mode, direction and references setting all go through reload, which sorts the
 * loaded cards and either diffs them into the model row by row or, for a new order, resets it and
 * asks the view to jump to the top. Collection changes are merged by a zero-delay timer and held
 * back while the screen is inactive. The detail mode lives in the preference store, shared with
 * other list screens. Neither the store nor the collection is listened to until start runs.
 */
#include "browse/CardListSorterController.h"

#include "browse/CardSorter.h"
#include "browse/HomeController.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

#include <QVariantMap>

namespace {

// Returns nullptr when no PreferenceStore is registered, and callers then neither read nor write
// the detail mode.
PreferenceStore* preferences() {
    auto& registry = ServiceRegistry::instance();
    return registry.has<PreferenceStore>() ? registry.find<PreferenceStore>().get() : nullptr;
}

}  // namespace

CardListSorterController::CardListSorterController(QObject* parent) : QObject(parent) {
    // Several collection signals in one event-loop turn restart the same pending single-shot
    // timer, so they cost one reload.
    m_collectionTimer.setSingleShot(true);
    m_collectionTimer.setInterval(0);
    connect(&m_collectionTimer, &QTimer::timeout, this, [this] { reload(Change::collection); });
    connect(&m_model, &CardListModel::countChanged, this, &CardListSorterController::countChanged);
}

void CardListSorterController::start() {
    if (PreferenceStore* store = preferences()) {
        // An unset key reads as false.
        m_detailMode = store->getBool(QLatin1String(kDetailModeKey)).value_or(false);
    } else {
        m_detailMode = false;
    }
    emit detailModeChanged();
    if (PreferenceStore* store = preferences()) {
        // Another list screen switched the display mode: this one follows.
        connect(store, &PreferenceStore::valueChanged, this, [this, store](const QString& key) {
            // Other keys are ignored, and a value equal to the current one emits nothing.
            if (key == QLatin1String(kDetailModeKey)) {
                const bool detailMode = store->getBool(key).value_or(false);
                if (detailMode != m_detailMode) {
                    m_detailMode = detailMode;
                    emit detailModeChanged();
                }
            }
        });
    }
    auto& registry = ServiceRegistry::instance();
    if (registry.has<HomeController>()) {
        connect(registry.find<HomeController>().get(), &HomeController::metaCardsChanged, this,
                &CardListSorterController::collectionChanged);
    }
    reload(Change::start);
}

void CardListSorterController::collectionChanged() {
    // While inactive only a flag is kept, so setActive reloads once however many changes arrived
    // meanwhile.
    if (!m_active) {
        m_collectionPending = true;
        return;
    }
    m_collectionTimer.start();
}

void CardListSorterController::setActive(bool active) {
    if (m_active == active) {
        return;
    }
    m_active = active;
    emit activeChanged();
    if (m_active && m_collectionPending) {
        m_collectionPending = false;
        reload(Change::collection);
    }
}

void CardListSorterController::setDetailMode(bool detailMode) {
    if (m_detailMode == detailMode) {
        return;
    }
    m_detailMode = detailMode;
    // m_detailMode is already updated here, so if the store reports this write back through
    // valueChanged, the handler from start finds no difference and emits nothing.
    if (PreferenceStore* store = preferences()) {
        store->setValue(QLatin1String(kDetailModeKey), detailMode);
    }
    emit detailModeChanged();
}

void CardListSorterController::setWithReferences(bool withReferences) {
    if (m_withReferences == withReferences) {
        return;
    }
    m_withReferences = withReferences;
    emit withReferencesChanged();
    reload(Change::withReferences);
}

void CardListSorterController::setSortMode(CardSortMode mode) {
    if (m_sortMode == mode) {
        return;
    }
    m_sortMode = mode;
    // A new mode always starts descending. For example, switching mode while ascending emits
    // sortModeChanged, then ascendingChanged, then reloads once; while descending, only
    // sortModeChanged fires.
    const bool directionChanged = m_ascending;
    m_ascending = false;
    emit sortModeChanged();
    if (directionChanged) {
        emit ascendingChanged();
    }
    reload(Change::sortMode);
}

void CardListSorterController::setSortModeValue(int mode) {
    // An integer that matches no known mode is ignored, with no signal.
    for (CardSortMode known : CardSortModes::kAll) {
        if (int(known) == mode) {
            setSortMode(known);
            return;
        }
    }
}

void CardListSorterController::setAscending(bool ascending) {
    if (m_ascending == ascending) {
        return;
    }
    m_ascending = ascending;
    emit ascendingChanged();
    reload(Change::ascending);
}

QVariantList CardListSorterController::menuEntries(bool showRandom) const {
    static const CardSortMode order[] = {
        CardSortMode::random,        CardSortMode::createdAt,  CardSortMode::updatedAt,
        CardSortMode::contentLength, CardSortMode::linkCount,  CardSortMode::backlinkCount,
        CardSortMode::parentCount,   CardSortMode::childCount,
    };
    QVariantList entries;
    for (CardSortMode mode : order) {
        // The random entry comes first and is listed only when showRandom is true.
        if (mode == CardSortMode::random && !showRandom) {
            continue;
        }
        entries.append(QVariantMap{{QStringLiteral("mode"), int(mode)},
                                   {QStringLiteral("label"), CardSortModes::label(mode)}});
    }
    return entries;
}

QStringList CardListSorterController::listedIds() const {
    QStringList ids;
    ids.reserve(m_model.count());
    for (const MetaCard& card : m_model.cards()) {
        ids.append(card.id);
    }
    return ids;
}

void CardListSorterController::reload(Change change) {
    // A new sort order replaces the model in one reset and scrolls to the top, since most rows
    // would move. Other changes diff by card id, so views keep their position.
    if (change == Change::sortMode || change == Change::ascending) {
        showNewOrder(sorted(loadCards()));
        emit jumpToTopRequested();
    } else {
        show(sorted(loadCards()));
    }
}

QList<MetaCard> CardListSorterController::sorted(const QList<MetaCard>& cards) const {
    // Random mode keeps the order loadCards returned.
    if (m_sortMode == CardSortMode::random) {
        return cards;
    }
    return CardSorter::inOrder(cards, CardSorter::sortedOrder(cards, m_sortMode, m_ascending));
}

void CardListSorterController::show(const QList<MetaCard>& cards) {
    m_model.setCards(cards);
}

void CardListSorterController::showNewOrder(const QList<MetaCard>& cards) {
    m_model.resetCards(cards);
}
