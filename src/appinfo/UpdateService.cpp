/*
 * Takes the installed version from a build-time macro and asks AppInfoService for the latest one.
 */
#include "appinfo/UpdateService.h"

#include "appinfo/AppInfoService.h"
#include "appinfo/DottedVersion.h"

namespace UpdateService {

QString currentVersion() {
    return QStringLiteral(CARDLOOM_VERSION);
}

void hasNewVersion(std::function<void(const std::optional<AppInfo>&)> done,
                   const QString& installed) {
    AppInfoService::instance().init([done = std::move(done), installed](const AppInfo& info) {
        // Strictly newer only: an equal or older released version hands over nullopt.
        if (DottedVersion::isNewer(info.appVersion, installed)) {
            done(info);
        } else {
            done(std::nullopt);
        }
    });
}

}  // namespace UpdateService
