/*
 * Builds the sync service's collaborators, registers the service, connects its errorMessage to the
 * user message display and attaches it to CloudBackup.
 */
#include "sync/SyncRegistration.h"

#include "shell/DataDirectory.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/MyDatabase.h"
#include "sync/CloudBackup.h"
#include "sync/FileDatabaseFiles.h"
#include "sync/FolderCloud.h"
#include "sync/KeychainSecretStore.h"
#include "sync/SyncService.h"

void registerSyncService(PreferenceStore& preferences) {
    auto& registry = ServiceRegistry::instance();
    // They live as long as the process, as the service that uses them.
    static KeychainSecretStore secrets;
    // Function-local statics are built on the first call and outlive the service, which holds
    // references to them.
    static FileDatabaseFiles files(MyDatabase::defaultFilePath(), &MyDatabase::instance());
    static FolderCloud cloud(DataDirectory::filePath(QStringLiteral("cloud-container")));
    auto service =
        registry.putPermanent(std::make_shared<SyncService>(preferences, secrets, files, cloud));
    // Each errorMessage text, already translated, reaches the user as an error.
    QObject::connect(service.get(), &SyncService::errorMessage, UserMessages::instance(),
                     &UserMessages::showError);
    CloudBackup::instance()->attach(service.get());
}
