#include "app/Navigation.h"

#include "editor/EditScreenArguments.h"
#include "model/GlobalState.h"
#include "shell/Logger.h"
#include "shell/Router.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"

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

bool Navigation::toStatsScreen() {
    return Router::instance()->toNamedUnlessCurrent(QStringLiteral("/stats"));
}

bool Navigation::toSearchScreen(const QString& query, const QJSValue& onResult) {
    return Router::instance()->toNamed(QStringLiteral("/search"), query, onResult);
}

bool Navigation::toCloudSyncScreen() {
    return Router::instance()->toNamed(QStringLiteral("/cloud_sync"));
}
