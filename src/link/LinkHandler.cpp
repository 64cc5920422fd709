/*
 * Opens application links. handleDeepLink parses a link strictly; jump checks the scheme and reads
 * the decoded "id" query item; the host picks jumpCardById or jumpTagById. Each of those checks
 * the id's shape and looks it up, then navigates and emits a signal, or shows a not-found message.
 * The start-up link waits until the first frameStarted and then a zero-delay timer, so the frame's
 * navigation stack exists when it is used. Later links go through linkArrived, which relies on
 * frameStarted and frameStopped being called in pairs.
 */
#include "link/LinkHandler.h"

#include "app/Navigation.h"
#include "link/UrlSchema.h"
#include "model/GlobalState.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Router.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/MetaCardRepository.h"
#include "store/StoreError.h"

#include <QDebug>
#include <QQmlEngine>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Links are logged, but not without bound: a hostile one may be megabytes long.
QString forLog(const QString& text) {
    // A 1000-character link logs its first 200 UTF-16 units plus an ellipsis; shorter text is
    // logged unchanged.
    constexpr qsizetype kMax = 200;
    return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("…");
}

std::shared_ptr<MetaCardRepository> repository() {
    auto& registry = ServiceRegistry::instance();
    return registry.has<MetaCardRepository>() ? registry.find<MetaCardRepository>() : nullptr;
}

}  // namespace

LinkHandler* LinkHandler::instance() {
    // The function-local static is built once, on the first call. CppOwnership keeps a QML engine
    // from deleting the object it receives through create.
    static LinkHandler* handler = [] {
        auto* h = new LinkHandler;
        QQmlEngine::setObjectOwnership(h, QQmlEngine::CppOwnership);
        return h;
    }();
    return handler;
}

LinkHandler* LinkHandler::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void LinkHandler::setInitialLink(const QString& link) {
    m_initialLink = link;
}

void LinkHandler::frameStarted() {
    ++m_frames;
    if (!m_initialHandled) {
        m_initialHandled = true;
        // After the frame has built its navigation stack.
        QTimer::singleShot(0, this, [this] { handleInitialLink(); });
    }
}

void LinkHandler::frameStopped() {
    // Clamped at zero: a stop without a matching start would otherwise leave the count negative,
    // and the next frameStarted would still not count as a running frame.
    m_frames = std::max(0, m_frames - 1);
}

void LinkHandler::handleInitialLink() {
    if (m_initialLink.isEmpty()) {
        logger.info(QStringLiteral("no initial uri"));
        return;
    }
    const QUrl url(m_initialLink, QUrl::StrictMode);
    if (!url.isValid()) {
        logger.info(QStringLiteral("malformed initial uri ") + url.errorString(),
                    {{QStringLiteral("uri"), forLog(m_initialLink)}});
        return;
    }
    logger.info(QStringLiteral("got initial uri: "),
                {{QStringLiteral("path"), forLog(url.path())},
                 {QStringLiteral("query"), forLog(url.query())}});
    // The stored string is passed on, not the parsed url; handleDeepLink trims and parses it
    // again.
    handleDeepLink(m_initialLink);
}

void LinkHandler::linkArrived(const QString& link) {
    // Without a running frame, nothing can receive the link, so it is logged in shortened form and
    // not kept for later.
    if (!isFrameRunning()) {
        logger.info(QStringLiteral("link dropped: no application frame"),
                    {{QStringLiteral("uri"), forLog(link)}});
        return;
    }
    handleDeepLink(link);
}

void LinkHandler::handleDeepLink(const QString& link) {
    if (link.trimmed().isEmpty()) {
        return;
    }
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    logger.info(QStringLiteral("got uri: ") + forLog(link),
                {{QStringLiteral("host"), forLog(url.host())},
                 {QStringLiteral("path"), forLog(url.path())},
                 {QStringLiteral("query"), forLog(url.query())}});
    if (!url.isValid()) {
        return;
    }
    jump(url);
}

void LinkHandler::jump(const QUrl& url) {
    if (url.scheme() != QLatin1String(UrlSchema::kScheme)) {
        return;
    }
    const QUrlQuery query(url);
    // A link with no "id" item does nothing. An empty "id" value goes on and ends in "Card not
    // found" or "Tag not found", since isPlausibleId rejects the empty string.
    if (!query.hasQueryItem(QStringLiteral("id"))) {
        return;
    }
    const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    if (url.host() == QLatin1String(UrlSchema::kCardsHost)) {
        jumpCardById(id);
    } else if (url.host() == QLatin1String(UrlSchema::kTagsHost)) {
        jumpTagById(id);
    }
}

void LinkHandler::jumpCardById(const QString& id) {
    bool found = false;
    // The shape check comes before any lookup, so an id like "a/b" or 65 letters never reaches the
    // map or the store and ends as not found.
    if (UrlSchema::isPlausibleId(id)) {
        if (GlobalState::metaCardsMap().find(id)) {
            found = true;
        } else if (auto cards = repository()) {
            try {
                found = cards->retrieveMetaCardById(id).has_value();
            } catch (const StoreError& error) {
                logger.error(QStringLiteral("card of a link not read"),
                             {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
            }
        }
    }
    if (!found) {
        UserMessages::instance()->showError(Messages::t("Card not found"));
        return;
    }
    if (Navigation::instance()->toCardViewScreen(id)) {
        qInfo().noquote() << "Opened the card of a link:" << id;
        emit cardOpened(id);
    }
}

void LinkHandler::jumpTagById(const QString& id) {
    std::optional<QString> name;
    if (UrlSchema::isPlausibleId(id)) {
        if (auto cards = repository()) {
            try {
                name = cards->retrieveTagById(id);
            } catch (const StoreError& error) {
                logger.error(QStringLiteral("tag of a link not read"),
                             {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
            }
        }
    }
    if (!name) {
        UserMessages::instance()->showError(Messages::t("Tag not found"));
        return;
    }
    // Without the route, a found tag is only logged, but tagOpened below is still emitted.
    if (Router::hasRoute(QStringLiteral("/cards_of_tag"))) {
        Router::instance()->toNamed(QStringLiteral("/cards_of_tag"), *name);
    } else {
        logger.info(QStringLiteral("no screen for the cards of a tag yet"),
                    {{QStringLiteral("tag"), *name}});
    }
    emit tagOpened(id, *name);
}
