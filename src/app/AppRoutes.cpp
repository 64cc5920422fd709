#include "app/AppRoutes.h"

#include "browse/BrowseRoutes.h"
#include "editor/EditScreenArguments.h"
#include "editor/EditedCardController.h"
#include "editor/EditorFactories.h"
#include "model/GlobalState.h"
#include "project/ProjectRoutes.h"
#include "shell/Router.h"
#include "stats/StatsController.h"
#include "sync/CloudBackup.h"
#include "sync/SyncService.h"

#include <QUrl>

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
                              controller->setBackupRequest([] {
                                  if (SyncService* sync = CloudBackup::instance()->service()) {
                                      sync->backupDatabaseIfEnable();
                                  }
                              });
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
    registerBrowseRoutes();
    // The privacy policy, shown in the app.
    Router::registerRoute(QStringLiteral("/privacy_policy"),
                          QUrl(QStringLiteral("qrc:/Cardloom/settings/PrivacyPolicyScreen.qml")));
    registerProjectRoutes();
}
