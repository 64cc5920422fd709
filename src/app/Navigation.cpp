/*
 * Turns screen requests, given by card id, title or tag, into named routes pushed through the
 * Router, building each route's arguments first. The editor, children and map routes receive
 * copies of cards found in GlobalState's list and otherwise in the MetaCardRepository taken from
 * the ServiceRegistry, while the card view receives only the id. A method returns false when its
 * card lookup fails and otherwise passes on the Router's answer. The single object comes from
 * instance(), and create() hands that same object to QML.
 */
#include "app/Navigation.h"

#include "browse/CardViewScreenArguments.h"
#include "editor/EditScreenArguments.h"
#include "model/GlobalState.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Router.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/MetaCardRepository.h"

#include <QQmlEngine>

Navigation* Navigation::instance() {
    // Built on the first call and never deleted, so QML and C++ share one object for the whole
    // run.
    static Navigation* navigation = new Navigation;
    return navigation;
}

Navigation* Navigation::create(QQmlEngine*, QJSEngine*) {
    // C++ ownership keeps the QML engine from deleting the shared singleton when it lets go of it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

bool Navigation::toEditCardScreen(const QStringList& fromIds, const QString& cardId,
                                  bool toEditedCardView, const QJSValue& onResult) {
    EditScreenArguments arguments;
    arguments.toEditedCardView = toEditedCardView;
    // Callers hand over copies: the editor changes its card freely.
    // The list of all cards already holds them; the store is asked only for a card the list
    // does not have (yet: at start-up the rest of a large collection may still be read).
    const auto copyOf = [&](const QString& id) -> std::optional<MetaCard> {
        if (const MetaCard* listed = GlobalState::listedMetaCard(id)) {
            return listed->clone();
        }
        std::optional<MetaCard> card =
            ServiceRegistry::instance().find<MetaCardRepository>()->retrieveMetaCardById(id);
        if (!card) {
            logger.error(QStringLiteral("card to edit not found"), {{QStringLiteral("id"), id}});
            return std::nullopt;
        }
        return card->clone();
    };
    // An empty cardId means a new card: metaCard stays unset and only the parents are filled.
    if (!cardId.isEmpty()) {
        arguments.metaCard = copyOf(cardId);
        if (!arguments.metaCard) {
            return false;
        }
    }
    // Parents keep the order of fromIds; one missing parent stops the whole call, so the editor
    // never opens with part of the list.
    for (const QString& id : fromIds) {
        std::optional<MetaCard> parent = copyOf(id);
        if (!parent) {
            return false;
        }
        arguments.from.append(*parent);
    }
    return Router::instance()->toNamed(QStringLiteral("/edit_card"), QVariant::fromValue(arguments),
                                       onResult);
}

bool Navigation::toStatsScreen() {
    return Router::instance()->toNamedUnlessCurrent(QStringLiteral("/stats"));
}

bool Navigation::toSearchScreen(const QString& query, const QJSValue& onResult) {
    return Router::instance()->toNamed(QStringLiteral("/search"), query, onResult);
}

bool Navigation::toCloudSyncScreen() {
    return Router::instance()->toNamed(QStringLiteral("/cloud_sync"));
}

bool Navigation::toTrashScreen() {
    return Router::instance()->toNamedUnlessCurrent(QStringLiteral("/trash"));
}

namespace {

// The card with the id, from the list of all cards or else the store; none (and the message
// "Card not found") when it does not exist.
std::optional<MetaCard> existingCard(const QString& id) {
    // Returns the listed card as is; both callers clone it before it goes into the route.
    if (const MetaCard* listed = GlobalState::metaCardsMap().find(id)) {
        return *listed;
    }
    auto& registry = ServiceRegistry::instance();
    std::optional<MetaCard> card;
    // Without a registered repository the card simply counts as not found and the message shows.
    if (registry.has<MetaCardRepository>()) {
        card = registry.find<MetaCardRepository>()->retrieveMetaCardById(id);
    }
    if (!card) {
        UserMessages::instance()->showError(Messages::t("Card not found"));
    }
    return card;
}

}  // namespace

bool Navigation::toCardViewScreen(const QString& cardId, const QString& heroPrefix,
                                  bool offAndToNamed) {
    // Only the id travels: the view reads the stored card itself.
    const QVariant arguments = QVariant::fromValue(
        CardViewScreenArguments{.metaCard = MetaCard{.id = cardId}, .heroPrefix = heroPrefix});
    const QString route = QStringLiteral("/card_view");
    return offAndToNamed ? Router::instance()->offAndToNamed(route, arguments)
                         : Router::instance()->toNamed(route, arguments);
}

bool Navigation::toCardViewScreenByTitle(const QString& title, const QString& heroPrefix) {
    auto& registry = ServiceRegistry::instance();
    // The title lookup reports a missing card by throwing; any std::exception ends here as "Card
    // not found" and false.
    try {
        const MetaCard card = registry.find<MetaCardRepository>()->retrieveMetaCardByTitle(title);
        return toCardViewScreen(card.id, heroPrefix);
    } catch (const std::exception&) {
        UserMessages::instance()->showError(Messages::t("Card not found"));
        return false;
    }
}

bool Navigation::toCardChildrenScreen(const QString& cardId) {
    const std::optional<MetaCard> card = existingCard(cardId);
    // The && skips the push when the card is missing, so the route only ever gets a clone of an
    // existing card.
    return card && Router::instance()->toNamed(QStringLiteral("/card_children"),
                                               QVariant::fromValue(card->clone()));
}

bool Navigation::toCardMapScreen(const QString& cardId) {
    const std::optional<MetaCard> card = existingCard(cardId);
    return card && Router::instance()->toNamed(QStringLiteral("/card_map"),
                                               QVariant::fromValue(card->clone()));
}

bool Navigation::toCardsOfTagScreen(const QString& tagName) {
    return Router::instance()->toNamed(QStringLiteral("/cards_of_tag"), tagName);
}
