#include "app/AppRoutes.h"

#include "editor/EditScreenArguments.h"
#include "editor/EditedCardController.h"
#include "editor/EditorFactories.h"
#include "model/GlobalState.h"
#include "shell/Router.h"
#include "stats/StatsController.h"

#include <QUrl>

void registerAppRoutes() {
    Router::registerRoute(QStringLiteral("/edit_card"),
                          QUrl(QStringLiteral("qrc:/Cardloom/editor/EditCardScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              EditScreenArguments arguments =
                                  argument.canConvert<EditScreenArguments>()
                                      ? argument.value<EditScreenArguments>()
                                      : EditScreenArguments{};
                              return createEditedCardController(std::move(arguments)).release();
                          });
    // Computed once from the list of all cards when the screen opens.
    Router::registerRoute(
        QStringLiteral("/stats"), QUrl(QStringLiteral("qrc:/Cardloom/stats/StatsScreen.qml")),
        [](const QVariant&) -> QObject* { return new StatsController(GlobalState::metaCards()); });
    // The search screen makes its own search bar controller.
    Router::registerRoute(QStringLiteral("/search"),
                          QUrl(QStringLiteral("qrc:/Cardloom/search/SearchScreen.qml")));
}
