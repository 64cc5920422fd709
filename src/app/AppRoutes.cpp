#include "app/AppRoutes.h"

#include "backup/ImportMarkdown.h"
#include "browse/BrowseRoutes.h"
#include "editor/EditScreenArguments.h"
#include "editor/EditedCardController.h"
#include "editor/EditorFactories.h"
#include "model/GlobalState.h"
#include "project/CardsOfProjectController.h"
#include "project/ProjectRoutes.h"
#include "shell/Router.h"
#include "stats/StatsController.h"
#include "sync/CloudBackup.h"
#include "sync/SyncService.h"

#include <QUrl>

namespace {

// The one way screens ask for a cloud copy after they changed the database: an upload when
// cloud backup is on, nothing otherwise.
void requestCloudBackup() {
    if (SyncService* sync = CloudBackup::instance()->service()) {
        sync->backupDatabaseIfEnable();
    }
}

}  // namespace

void registerAppRoutes() {
    Router::registerRoute(QStringLiteral("/edit_card"),
                          QUrl(QStringLiteral("qrc:/Cardloom/editor/EditCardScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              EditScreenArguments arguments =
                                  argument.canConvert<EditScreenArguments>()
                                      ? argument.value<EditScreenArguments>()
                                      : EditScreenArguments{};
                              auto controller = createEditedCardController(std::move(arguments));
                              // 100 ms after each save: a copy to the cloud, when backup is on.
                              controller->setBackupRequest(requestCloudBackup);
                              return controller.release();
                          });
    // Computed once from the list of all cards when the screen opens.
    Router::registerRoute(
        QStringLiteral("/stats"), QUrl(QStringLiteral("qrc:/Cardloom/stats/StatsScreen.qml")),
        [](const QVariant&) -> QObject* { return new StatsController(GlobalState::metaCards()); });
    // The search screen makes its own search bar controller.
    Router::registerRoute(QStringLiteral("/search"),
                          QUrl(QStringLiteral("qrc:/Cardloom/search/SearchScreen.qml")));
    // The cloud backup screen makes its own controllers.
    Router::registerRoute(QStringLiteral("/cloud_sync"),
                          QUrl(QStringLiteral("qrc:/Cardloom/sync/CloudSyncScreen.qml")));
    // The folder screen of the project whose id is the argument; closed after a change, it asks
    // for a cloud copy.
    Router::registerRoute(QStringLiteral("/cards_of_project"),
                          QUrl(QStringLiteral("qrc:/Cardloom/project/CardsOfProjectScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              auto* controller = new CardsOfProjectController(argument.toString());
                              controller->setCloseAfterChange(requestCloudBackup);
                              return controller;
                          });
    // After a Markdown import: a copy to the cloud, when backup is on.
    ImportMarkdown::setAfterImport(requestCloudBackup);
    registerBrowseRoutes();
    // The privacy policy, shown in the app.
    Router::registerRoute(QStringLiteral("/privacy_policy"),
                          QUrl(QStringLiteral("qrc:/Cardloom/settings/PrivacyPolicyScreen.qml")));
    registerProjectRoutes();
}
