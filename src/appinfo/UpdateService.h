#pragma once

#include "appinfo/AppInfo.h"

#include <QString>

#include <functional>
#include <optional>

// The update check: the installed version against the latest released one.
namespace UpdateService {

// The installed version, as the build set it (the project's version).
QString currentVersion();

// Fetches the application information (once per process, AppInfoService) and hands over the
// AppInfo when its version is newer than `installed`, compared number by number; otherwise
// nothing.
void hasNewVersion(std::function<void(const std::optional<AppInfo>&)> done,
                   const QString& installed = currentVersion());

}  // namespace UpdateService
