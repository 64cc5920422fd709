#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What the maker's application-information document says: the latest released version, where
// to download it, the user guides and the community channels.
struct AppInfo {
    QString appVersion;         // "app_version"
    QString apkDownloadUrl;     // "apk_download_url"
    QString wechat;             // "wechat": the social account's name
    QString qqGroupNumber;      // "qq_group_number"
    QString qqGroupAndroidKey;  // "qq_group_android_key"
    QString qqGroupIosKey;      // "qq_group_ios_key": the join key everywhere but Android
    QString userGuideZh;        // "user_guide_zh"
    QString userGuideEn;        // "user_guide_en"

    // What is used when the document cannot be fetched or read: version "1.0.0" and, for the
    // rest, the addresses the build was configured with.
    static AppInfo defaults();

    // The document's fields; a field that is missing or not a text keeps its default. Returns
    // nothing when "app_version" is not a text: such a document is not one of ours.
    static std::optional<AppInfo> fromJson(const QJsonObject& json);
    // The same keys back, except "wechat".
    QJsonObject toJson() const;

    bool operator==(const AppInfo&) const = default;
};

// The addresses and values fixed when the program is built (CMake cache variables, so that a
// distributor can point them at their own site).
namespace AppInfoBuild {

QString documentUrl();          // CARDLOOM_APP_INFO_URL
QString privacyPageZh();        // CARDLOOM_PRIVACY_URL_ZH
QString privacyPageEn();        // CARDLOOM_PRIVACY_URL_EN
QString userAgreementPageZh();  // CARDLOOM_USER_AGREEMENT_URL_ZH
QString userAgreementPageEn();  // CARDLOOM_USER_AGREEMENT_URL_EN
QString weiboPage();            // CARDLOOM_WEIBO_URL; empty leaves the entry out
QString wechatPage();           // CARDLOOM_WECHAT_URL: the social account's page, if any

}  // namespace AppInfoBuild
