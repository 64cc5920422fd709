/*
 * Lists a card with all its descendants and, when asked, the cards its references lead to. The
 * constructor restores the with-references choice from the preference store when one is
 * registered, before start() loads the first list. loadCards reads the card's current copy from
 * the global card map. reload saves a new choice before the base class reloads.
 */
#include "browse/CardChildrenController.h"

#include "model/GlobalState.h"
#include "shell/LocalConfigService.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

CardChildrenController::CardChildrenController(MetaCard metaCard, QObject* parent)
    : CardListSorterController(parent), m_metaCard(std::move(metaCard)) {
    auto& registry = ServiceRegistry::instance();
    if (registry.has<PreferenceStore>()) {
        // Read before start() so the first load already uses the remembered choice.
        initWithReferences(
            LocalConfigService(*registry.find<PreferenceStore>()).readListChildrenWithReferences());
    }
    start();
}

QList<MetaCard> CardChildrenController::loadCards() {
    const MetaCardMap& cards = GlobalState::metaCardsMap();
    const MetaCard* current = cards.find(m_metaCard.id);
    // Takes the card's current copy from the global map, falling back to the copy given at
    // construction when the card is no longer there.
    return cards.descendantsWithSelf(current ? *current : m_metaCard, withReferences());
}

void CardChildrenController::reload(Change change) {
    if (change == Change::withReferences) {
        auto& registry = ServiceRegistry::instance();
        if (registry.has<PreferenceStore>()) {
            LocalConfigService(*registry.find<PreferenceStore>())
                .writeListChildrenWithReferences(withReferences());
        }
    }
    CardListSorterController::reload(change);
}
