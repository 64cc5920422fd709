/*
 * Converts the maker's application-information document between JSON and AppInfo, with values
 * fixed at build time as the fallback for every field. fromJson starts from defaults() and
 * overwrites only the fields whose keys hold a string or a number, so a partial document still
 * yields a complete AppInfo. The AppInfoBuild functions return the addresses compiled in as
 * macros.
 */
#include "appinfo/AppInfo.h"

#include "appinfo/AppInfoDefaults.h"

namespace {

constexpr auto kAppVersion = "app_version";
constexpr auto kDownload = "apk_download_url";
constexpr auto kWechat = "wechat";
constexpr auto kQqNumber = "qq_group_number";
constexpr auto kQqAndroidKey = "qq_group_android_key";
constexpr auto kQqIosKey = "qq_group_ios_key";
constexpr auto kGuideZh = "user_guide_zh";
constexpr auto kGuideEn = "user_guide_en";

// Leaves the field untouched for a missing key, null, bool, array or object; a number such as
// 12345 becomes "12345".
void readText(const QJsonObject& json, const char* key, QString& field) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isString()) {
        field = value.toString();
    } else if (value.isDouble()) {
        // A group number written as a JSON number reads as its digits.
        field = QString::number(value.toInteger());
    }
}

}  // namespace

AppInfo AppInfo::defaults() {
    AppInfo info;
    info.appVersion = QStringLiteral("1.0.0");
    info.apkDownloadUrl = QStringLiteral(CARDLOOM_DOWNLOAD_URL);
    info.wechat = QStringLiteral(CARDLOOM_WECHAT);
    info.qqGroupNumber = QStringLiteral(CARDLOOM_QQ_GROUP_NUMBER);
    info.qqGroupAndroidKey = QStringLiteral(CARDLOOM_QQ_GROUP_ANDROID_KEY);
    info.qqGroupIosKey = QStringLiteral(CARDLOOM_QQ_GROUP_IOS_KEY);
    info.userGuideZh = QStringLiteral(CARDLOOM_USER_GUIDE_ZH_URL);
    info.userGuideEn = QStringLiteral(CARDLOOM_USER_GUIDE_EN_URL);
    return info;
}

std::optional<AppInfo> AppInfo::fromJson(const QJsonObject& json) {
    // Checked before any field is read: a numeric app_version, which readText would accept, still
    // rejects the whole document.
    if (!json.value(QLatin1String(kAppVersion)).isString()) {
        return std::nullopt;
    }
    // Starting from the defaults is what lets a missing key keep its built-in value.
    AppInfo info = defaults();
    readText(json, kAppVersion, info.appVersion);
    readText(json, kDownload, info.apkDownloadUrl);
    readText(json, kWechat, info.wechat);
    readText(json, kQqNumber, info.qqGroupNumber);
    readText(json, kQqAndroidKey, info.qqGroupAndroidKey);
    readText(json, kQqIosKey, info.qqGroupIosKey);
    readText(json, kGuideZh, info.userGuideZh);
    readText(json, kGuideEn, info.userGuideEn);
    return info;
}

QJsonObject AppInfo::toJson() const {
    // No "wechat" key, so fromJson(toJson()) brings back the build's wechat default rather than
    // the stored one.
    return {{QLatin1String(kAppVersion), appVersion},
            {QLatin1String(kDownload), apkDownloadUrl},
            {QLatin1String(kQqNumber), qqGroupNumber},
            {QLatin1String(kQqAndroidKey), qqGroupAndroidKey},
            {QLatin1String(kQqIosKey), qqGroupIosKey},
            {QLatin1String(kGuideZh), userGuideZh},
            {QLatin1String(kGuideEn), userGuideEn}};
}

namespace AppInfoBuild {

QString documentUrl() {
    return QStringLiteral(CARDLOOM_APP_INFO_URL);
}
QString privacyPageZh() {
    return QStringLiteral(CARDLOOM_PRIVACY_URL_ZH);
}
QString privacyPageEn() {
    return QStringLiteral(CARDLOOM_PRIVACY_URL_EN);
}
QString userAgreementPageZh() {
    return QStringLiteral(CARDLOOM_USER_AGREEMENT_URL_ZH);
}
QString userAgreementPageEn() {
    return QStringLiteral(CARDLOOM_USER_AGREEMENT_URL_EN);
}
QString weiboPage() {
    return QStringLiteral(CARDLOOM_WEIBO_URL);
}
QString wechatPage() {
    return QStringLiteral(CARDLOOM_WECHAT_URL);
}

}  // namespace AppInfoBuild
