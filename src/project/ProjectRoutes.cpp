/*
 * Registers the trash screen's route: navigating to "/trash" loads its QML and makes a new
 * TrashController, ignoring the navigation argument.
 */
#include "project/ProjectRoutes.h"

#include "project/TrashController.h"
#include "shell/Router.h"

#include <QUrl>

void registerProjectRoutes() {
    Router::registerRoute(QStringLiteral("/trash"),
                          QUrl(QStringLiteral("qrc:/Cardloom/project/TrashScreen.qml")),
                          [](const QVariant&) -> QObject* { return new TrashController; });
}
