#include "model/GlobalState.h"

#include "model/CardCollection.h"
#include "shell/ServiceRegistry.h"

GlobalState& GlobalState::instance() {
    static GlobalState state;
    return state;
}

void GlobalState::notifyThemeModeChanged() {
    ++m_themeMode;
    emit themeModeChanged();
}

const QList<MetaCard>& GlobalState::metaCards() {
    static const QList<MetaCard> none;
    auto& registry = ServiceRegistry::instance();
    return registry.has<CardCollection>() ? registry.find<CardCollection>()->metaCards() : none;
}

const MetaCardMap& GlobalState::metaCardsMap() {
    static const MetaCardMap none;
    auto& registry = ServiceRegistry::instance();
    return registry.has<CardCollection>() ? registry.find<CardCollection>()->metaCardsMap() : none;
}

bool GlobalState::metaCardsComplete() {
    auto& registry = ServiceRegistry::instance();
    return !registry.has<CardCollection>() || registry.find<CardCollection>()->isComplete();
}
