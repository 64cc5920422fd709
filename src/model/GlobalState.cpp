/*
 * Answers GlobalState's static queries by looking up the card and tag collections in the service
 * registry, falling back to static empty lists when none is registered. The card list and map
 * first make the collection read to its end. The completeness check and the single-card lookup do
 * not wait.
 */
#include "model/GlobalState.h"

#include "model/CardCollection.h"
#include "model/TagCollection.h"
#include "shell/ServiceRegistry.h"

GlobalState& GlobalState::instance() {
    // A function-local static: one instance, built on first use.
    static GlobalState state;
    return state;
}

void GlobalState::notifyThemeModeChanged() {
    // Each pick changes the value, so readers of themeMode see a new value with every signal.
    ++m_themeMode;
    emit themeModeChanged();
}

namespace {

// The registered collection, read to its end; null when there is none.
std::shared_ptr<CardCollection> wholeCollection() {
    auto& registry = ServiceRegistry::instance();
    if (!registry.has<CardCollection>()) {
        return nullptr;
    }
    std::shared_ptr<CardCollection> collection = registry.find<CardCollection>();
    collection->waitUntilComplete();
    return collection;
}

}  // namespace

const QList<MetaCard>& GlobalState::metaCards() {
    // A static empty list, so the returned reference stays valid when no collection is registered.
    static const QList<MetaCard> none;
    const auto collection = wholeCollection();
    return collection ? collection->metaCards() : none;
}

const MetaCardMap& GlobalState::metaCardsMap() {
    static const MetaCardMap none;
    const auto collection = wholeCollection();
    return collection ? collection->metaCardsMap() : none;
}

bool GlobalState::metaCardsComplete() {
    auto& registry = ServiceRegistry::instance();
    // With no collection registered there is nothing left to read, so the answer is true.
    return !registry.has<CardCollection>() || registry.find<CardCollection>()->isComplete();
}

const MetaCard* GlobalState::listedMetaCard(QStringView id) {
    auto& registry = ServiceRegistry::instance();
    // Looks only in the cards read so far; it never calls waitUntilComplete.
    return registry.has<CardCollection>() ? registry.find<CardCollection>()->metaCardsMap().find(id)
                                          : nullptr;
}

const QList<Tag>& GlobalState::tags() {
    static const QList<Tag> none;
    auto& registry = ServiceRegistry::instance();
    return registry.has<TagCollection>() ? registry.find<TagCollection>()->tags() : none;
}

bool GlobalState::hasTags() {
    return ServiceRegistry::instance().has<TagCollection>();
}
