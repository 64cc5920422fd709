/*
 * Opens the card editor through the router with fresh copies of the card being edited and of the
 * cards listed in fromIds. Each id is looked up in the MetaCardRepository from the service
 * registry; a missing card is logged and returns false before the router is called. The arguments
 * travel to the /edit_card route wrapped in a QVariant, with onResult handed on for the editor's
 * answer.
 */
#include "ui/Navigation.h"

#include "editor/EditScreenArguments.h"
#include "shell/Logger.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "ui/Router.h"

#include <QQmlEngine>

Navigation* Navigation::instance() {
    static Navigation* navigation = new Navigation;
    return navigation;
}

Navigation* Navigation::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

bool Navigation::toEditCardScreen(const QStringList& fromIds, const QString& cardId,
                                  bool toEditedCardView, const QJSValue& onResult) {
    auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
    EditScreenArguments arguments;
    arguments.toEditedCardView = toEditedCardView;
    // Callers hand over copies: the editor changes its card freely.
    const auto copyOf = [&](const QString& id) -> std::optional<MetaCard> {
        std::optional<MetaCard> card = repository->retrieveMetaCardById(id);
        if (!card) {
            logger.error(QStringLiteral("card to edit not found"), {{QStringLiteral("id"), id}});
            return std::nullopt;
        }
        return card->clone();
    };
    // An empty cardId means no card to edit: the editor opens with only the from cards.
    if (!cardId.isEmpty()) {
        arguments.metaCard = copyOf(cardId);
        if (!arguments.metaCard) {
            return false;
        }
    }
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
