/*
 * Keeps one AppInfo for the whole process. init answers at once from the kept copy, or queues the
 * callback and starts a single fetch through MiscApi. When the answer comes, every queued callback
 * runs in order and fetched() is emitted. A generation counter, raised by every reset, makes the
 * answer of a fetch started before a reset be dropped. The static helpers build the chat group's
 * join link and open the community pages through ExternalActions, falling back to copying a text
 * and showing a message.
 */
#include "appinfo/AppInfoService.h"

#include "appinfo/Api.h"
#include "appinfo/ExternalActions.h"
#include "appinfo/MiscApi.h"
#include "shell/FeatureToggle.h"

#include <QUrlQuery>

namespace {

// Fixed Chinese texts of the community helpers (not entries of the translation table).
const QString kQqNumberCopied = QStringLiteral("群号已复制到剪贴板");
const QString kWechatCopied = QStringLiteral("公众号名称已复制到剪贴板，请在微信中搜索关注");
const QString kWeiboCopied = QStringLiteral("微博地址已复制到剪贴板");

constexpr int kQqMessageMs = 3000;
constexpr int kCopiedMessageMs = 10000;

}  // namespace

AppInfoService& AppInfoService::instance() {
    // Created on the first call and never deleted, so every caller shares this one object, its
    // kept answer and its queue.
    static AppInfoService* service = new AppInfoService;
    return *service;
}

// CARDLOOM_APP_INFO_URL in the environment overrides the build's address (the tests point it at
// a local server, or at nothing).
AppInfoService::AppInfoService()
    : m_url(qEnvironmentVariableIsEmpty("CARDLOOM_APP_INFO_URL")
                ? AppInfoBuild::documentUrl()
                : qEnvironmentVariable("CARDLOOM_APP_INFO_URL")) {}

void AppInfoService::setDocumentUrl(const QUrl& url) {
    m_url = url;
    // The kept answer came from the old address, so it is forgotten, and an answer still on its
    // way is dropped by the generation check.
    resetForTesting();
}

void AppInfoService::setApi(std::shared_ptr<Api> api) {
    m_api = std::move(api);
    resetForTesting();
}

void AppInfoService::setCachedForTesting(const AppInfo& info) {
    // Resets first so that a fetch still running cannot overwrite `info` when its answer arrives.
    resetForTesting();
    m_info = info;
}

void AppInfoService::resetForTesting() {
    // A fetch started at generation 3 captured 3; after this the counter is 4, so its answer fails
    // the check in start and is ignored.
    ++m_generation;
    m_info.reset();
    // Without this the next init would only queue its callback and wait for an answer that is now
    // ignored.
    m_fetching = false;
    m_fetches = 0;
    // Queued callbacks are dropped without ever being called.
    m_waiting.clear();
}

void AppInfoService::init(std::function<void(const AppInfo&)> done) {
    if (m_info) {
        done(*m_info);
        return;
    }
    m_waiting.append(std::move(done));
    // Only a caller arriving while no fetch runs starts one; later callers just wait in m_waiting.
    if (!m_fetching) {
        start();
    }
}

void AppInfoService::start() {
    m_fetching = true;
    ++m_fetches;
    if (!m_api) {
        // An Api given by setApi is used as it is; otherwise a default one is made once and kept.
        m_api = std::make_shared<Api>();
    }
    const quint64 generation = m_generation;
    MiscApi::getAppInfo(*m_api, m_url, [this, generation](const AppInfo& info) {
        if (generation != m_generation) {
            return;  // answer of a forgotten fetch
        }
        m_fetching = false;
        m_info = info;
        // The queue is taken out before any callback runs. A callback that calls init again finds
        // m_info set and is answered directly, so no callback is added to the list being walked.
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& done : waiting) {
            done(info);
        }
        // Emitted only after every waiting callback has run.
        emit fetched();
    });
}

bool AppInfoService::hasQqGroup(const AppInfo& info) {
    return !info.qqGroupNumber.isEmpty();
}

bool AppInfoService::hasWechat(const AppInfo& info) {
    return !info.wechat.isEmpty();
}

bool AppInfoService::hasWeibo() {
    return !AppInfoBuild::weiboPage().isEmpty();
}

QUrl AppInfoService::qqGroupJoinUrl(const AppInfo& info) {
    // On Android the web join link with the Android key is percent-encoded and wrapped in the QQ
    // app's own scheme.
    if (FeatureToggle::isAndroid()) {
        // The QQ app's join-group link, carrying the Android key.
        return QUrl(QStringLiteral("mqqopensdkapi://bizAgent/qm/qr?url=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(
                        QStringLiteral("http://qm.qq.com/cgi-bin/qm/qr?from=app&p=android&k=") +
                        info.qqGroupAndroidKey)));
    }
    // Elsewhere a card link that carries the group number and the iOS key as query items.
    QUrl url(QStringLiteral("mqqapi://card/show_pslcard"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("src_type"), QStringLiteral("internal"));
    query.addQueryItem(QStringLiteral("version"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("uin"), info.qqGroupNumber);
    query.addQueryItem(QStringLiteral("key"), info.qqGroupIosKey);
    query.addQueryItem(QStringLiteral("card_type"), QStringLiteral("group"));
    query.addQueryItem(QStringLiteral("source"), QStringLiteral("external"));
    url.setQuery(query);
    return url;
}

void AppInfoService::joinQqGroup(const AppInfo& info, ExternalActions& platform) {
    // The group number is copied only when the link could not be opened.
    if (platform.openUrl(qqGroupJoinUrl(info))) {
        return;
    }
    platform.copyText(info.qqGroupNumber);
    platform.showMessage(kQqNumberCopied, kQqMessageMs);
}

void AppInfoService::followWechat(const AppInfo& info, ExternalActions& platform) {
    const QString page = AppInfoBuild::wechatPage();
    // Only desktops try the page, and the && order means openUrl is not called at all when the
    // build names no page.
    if (FeatureToggle::isDesktop() && !page.isEmpty() && platform.openUrl(QUrl(page))) {
        return;
    }
    platform.copyText(info.wechat);
    platform.showMessage(kWechatCopied, kCopiedMessageMs);
}

void AppInfoService::openWeibo(ExternalActions& platform) {
    const QString page = AppInfoBuild::weiboPage();
    // On phones the microblog's own app first, then the page in the browser.
    const QUrl inApp(QStringLiteral("sinaweibo://userinfo?url=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(page)));
    // On phones the app link is tried first; if that fails, or on other platforms, the plain page
    // is tried. The address is copied only when both fail.
    if ((FeatureToggle::isMobile() && platform.openUrl(inApp)) || platform.openUrl(QUrl(page))) {
        return;
    }
    platform.copyText(page);
    platform.showMessage(kWeiboCopied, kCopiedMessageMs);
}
