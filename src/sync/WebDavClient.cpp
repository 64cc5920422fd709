/*
 * Wraps the WebDAV methods the cloud backup uses in coroutines that resolve to a WebDavResponse.
 * Each public method builds its target address with urlOf, stamps the shared headers and
 * attributes through requestFor, sends through the one QNetworkAccessManager, and hands the reply
 * to finish. finish waits for the reply, copies its status, error and body, logs the exchange, and
 * schedules the reply's deletion. No method judges the status: callers compare it with what they
 * expect.
 */
#include "sync/WebDavClient.h"

#include "shell/Logger.h"

#include <qcoro/qcoronetworkreply.h>
#include <QFile>

#include <memory>

namespace {

// Asks for these properties only, one level deep (Depth is set in propfind); the listing's parser
// reads its entries.
const QByteArray kPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop>"
    "<D:displayname/><D:resourcetype/><D:getcontentlength/><D:getcontenttype/>"
    "<D:getetag/><D:getlastmodified/>"
    "</D:prop></D:propfind>\n";

// Lets a unique_ptr own a reply: deleteLater rather than delete, so a reply still inside its own
// signal handling is not freed under it.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Folder addresses end in "/": some servers redirect or refuse them without it.
QString folderName(const QString& name) {
    // Example: "sub" becomes "sub/", "sub/" stays; the empty name stays empty so it still means
    // the base folder.
    return name.isEmpty() || name.endsWith(u'/') ? name : name + u'/';
}

}  // namespace

WebDavClient::WebDavClient(const QUrl& base, const QString& user, const QString& password,
                           QObject* parent)
    : QObject(parent), m_base(base), m_user(user) {
    // Any user and password written into the address are dropped, so the credentials travel only
    // in the header built next and never appear in a logged address.
    m_base.setUserInfo({});
    // Built once: "user:password" in UTF-8, then Base64, reused for every request.
    m_authorization =
        "Basic " + (user + u':' + password).toUtf8().toBase64(QByteArray::Base64Encoding);
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QUrl WebDavClient::urlOf(const QString& name) const {
    if (name.isEmpty()) {
        return m_base;
    }
    QUrl url = m_base;
    // Appends the decoded name to the decoded base path and lets QUrl encode the whole. Example:
    // base path "/dav/cardloom/" and name "a b.db" give the path "/dav/cardloom/a b.db", sent with
    // the space encoded.
    url.setPath(m_base.path(QUrl::FullyDecoded) + name, QUrl::DecodedMode);
    return url;
}

QNetworkRequest WebDavClient::requestFor(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    // Redirects are handed back as answers (3xx status) instead of being followed, so the Basic
    // header is never sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Qt's cached credentials are not applied; only the header set above authenticates.
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The timeout counts time with no traffic, so a long upload that keeps moving does not fail.
    request.setTransferTimeout(m_timeoutMs);
    return request;
}

QCoro::Task<WebDavResponse> WebDavClient::finish(QNetworkReply* rawReply, const char* method) {
    // Owns the reply from here on: every exit, including an exception while waiting, deletes it.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(rawReply);
    // Read before waiting, for the log line at the end.
    const QUrl url = reply->url();
    if (!reply->isFinished()) {
        co_await reply.get();
    }
    WebDavResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status (refused, unknown host, time-out) gives 0, which WebDavResponse::answered
    // reads as no answer.
    response.status = status.isValid() ? status.toInt() : 0;
    response.error = reply->error();
    if (response.error != QNetworkReply::NoError) {
        response.errorText = reply->errorString();
    }
    // The body is read only while the reply is still open.
    if (reply->isOpen()) {
        response.body = reply->readAll();
    }
    logger.debug(QStringLiteral("webdav request"),
                 {{QStringLiteral("method"), QLatin1String(method)},
                  {QStringLiteral("url"), url.toDisplayString(QUrl::RemoveUserInfo)},
                  {QStringLiteral("status"), QString::number(response.status)},
                  {QStringLiteral("error"), response.errorText}});
    co_return response;
}

QCoro::Task<WebDavResponse> WebDavClient::options(QString name) {
    const QNetworkRequest request = requestFor(urlOf(name));
    QNetworkReply* reply = m_network.sendCustomRequest(request, "OPTIONS");
    co_return co_await finish(reply, "OPTIONS");
}

QCoro::Task<WebDavResponse> WebDavClient::mkcol(QString name) {
    const QString folder = folderName(name);
    const QNetworkRequest request = requestFor(urlOf(folder));
    QNetworkReply* reply = m_network.sendCustomRequest(request, "MKCOL");
    co_return co_await finish(reply, "MKCOL");
}

QCoro::Task<WebDavResponse> WebDavClient::propfind(QString name) {
    const QString folder = folderName(name);
    QNetworkRequest request = requestFor(urlOf(folder));
    request.setRawHeader("Depth", "1");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/xml; charset=utf-8"));
    QNetworkReply* reply = m_network.sendCustomRequest(request, "PROPFIND", kPropfindBody);
    co_return co_await finish(reply, "PROPFIND");
}

QCoro::Task<WebDavResponse> WebDavClient::put(QString name, QString localPath) {
    auto file = std::make_unique<QFile>(localPath);
    // A file that cannot be opened gives a response with status 0 and no request is sent;
    // unreachable() is false for this error, so callers do not report it as a connection failure.
    if (!file->open(QIODevice::ReadOnly)) {
        WebDavResponse failed;
        failed.error = QNetworkReply::UnknownContentError;
        failed.errorText = QStringLiteral("Cannot read %1: %2").arg(localPath, file->errorString());
        co_return failed;
    }
    QNetworkRequest request = requestFor(urlOf(name));
    // The length goes as Content-Length, which is what lets the body stream without buffering.
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    // With the length known, the body is read from the file as it goes out.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* reply = m_network.put(request, file.get());
    // The reply becomes the file's parent, so the file stays open during the transfer and goes
    // when the reply is deleted.
    file.release()->setParent(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, &WebDavClient::uploadProgress);
    co_return co_await finish(reply, "PUT");
}

QCoro::Task<WebDavResponse> WebDavClient::move(QString from, QString to, bool overwrite) {
    QNetworkRequest request = requestFor(urlOf(from));
    // Destination is the full encoded address from urlOf, and Overwrite is "T" or "F" as WebDAV
    // spells it.
    request.setRawHeader("Destination", urlOf(to).toEncoded());
    request.setRawHeader("Overwrite", overwrite ? "T" : "F");
    QNetworkReply* reply = m_network.sendCustomRequest(request, "MOVE");
    co_return co_await finish(reply, "MOVE");
}

QCoro::Task<WebDavResponse> WebDavClient::remove(QString name) {
    const QNetworkRequest request = requestFor(urlOf(name));
    QNetworkReply* reply = m_network.deleteResource(request);
    co_return co_await finish(reply, "DELETE");
}

QCoro::Task<WebDavResponse> WebDavClient::get(QString name) {
    const QNetworkRequest request = requestFor(urlOf(name));
    QNetworkReply* reply = m_network.get(request);
    co_return co_await finish(reply, "GET");
}
