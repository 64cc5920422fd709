/*
 * Turns the answer to one GET into an AppInfo. When the request failed, or the body is not a JSON
 * object that AppInfo::fromJson accepts, it logs and falls back to AppInfo::defaults.
 */
#include "appinfo/MiscApi.h"

#include "appinfo/Api.h"
#include "shell/Logger.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace MiscApi {

AppInfo appInfoFromBody(const QByteArray& body, bool* ok) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    std::optional<AppInfo> info;
    // Only a well-formed object reaches fromJson, which may still refuse it.
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        info = AppInfo::fromJson(document.object());
    }
    if (ok) {
        *ok = info.has_value();
    }
    return info.value_or(AppInfo::defaults());
}

void getAppInfo(Api& api, const QUrl& address, std::function<void(const AppInfo&)> done) {
    api.get(address, [done = std::move(done), address](const Api::Response& response) {
        bool ok = false;
        AppInfo info = AppInfo::defaults();
        // Starts as the transport's error text and is replaced when the body, not the request, was
        // the problem.
        QString problem = response.error;
        if (response.ok()) {
            info = appInfoFromBody(response.body, &ok);
            if (!ok) {
                problem = QStringLiteral("not an application-information document");
            }
        }
        if (!ok) {
            logger.error(
                QStringLiteral("Fetch app info failed, use default value"),
                {{QStringLiteral("url"), address.toString()}, {QStringLiteral("error"), problem}});
        }
        // Each response calls `done` once, with either the parsed info or the defaults.
        done(info);
    });
}

}  // namespace MiscApi
