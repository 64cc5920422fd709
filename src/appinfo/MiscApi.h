#pragma once

#include "appinfo/AppInfo.h"

#include <QUrl>

#include <functional>

class Api;

// Requests to the maker's site that belong to no feature of their own.
namespace MiscApi {

// Fetches the application-information document at `address` with `api`. Never fails: on any
// failure (no answer, an error status, a body that is not our JSON object) it logs "Fetch app
// info failed, use default value" and hands over AppInfo::defaults().
void getAppInfo(Api& api, const QUrl& address, std::function<void(const AppInfo&)> done);

// The same answer, read from a body already received.
AppInfo appInfoFromBody(const QByteArray& body, bool* ok = nullptr);

}  // namespace MiscApi
