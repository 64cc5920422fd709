#include "app/AppRoutes.h"

#include "app/Router.h"
#include "editor/EditScreenArguments.h"
#include "editor/EditedCardController.h"
#include "editor/EditorFactories.h"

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
}
