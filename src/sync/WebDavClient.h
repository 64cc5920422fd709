#pragma once

#include "sync/WebDavResponse.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QIODevice;

// The WebDAV requests the cloud backup makes, on one folder of one server. Names are relative
// to the folder (`base`, which ends in "/"); an empty name is the folder itself. Every answer
// comes back with its status, whatever it is: callers judge it. Redirects are not followed,
// the credentials go as a Basic authorization header with every request, and the debug log
// shows method, address and status but never the header or the password. Each request gives
// up after a time without any traffic.
class WebDavClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    WebDavClient(const QUrl& base, const QString& user, const QString& password,
                 QObject* parent = nullptr);

    const QUrl& base() const { return m_base; }
    QString user() const { return m_user; }
    QUrl urlOf(const QString& name) const;

    // How long a request may go without any traffic before it fails.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }

    QCoro::Task<WebDavResponse> options(QString name = {});
    QCoro::Task<WebDavResponse> mkcol(QString name = {});
    // One level of the folder `name` (with a trailing "/" added when missing).
    QCoro::Task<WebDavResponse> propfind(QString name = {});
    // Streams the local file; its length goes ahead as Content-Length and nothing of it is
    // held in memory beyond the transfer's own buffers.
    QCoro::Task<WebDavResponse> put(QString name, QString localPath);
    // The destination goes as a full address with the scheme, host and port of the request.
    QCoro::Task<WebDavResponse> move(QString from, QString to, bool overwrite = true);
    QCoro::Task<WebDavResponse> remove(QString name);
    QCoro::Task<WebDavResponse> get(QString name);

signals:
    // Bytes of the running upload sent so far, of `total`.
    void uploadProgress(qint64 sent, qint64 total);

private:
    QNetworkRequest requestFor(const QUrl& url) const;
    QCoro::Task<WebDavResponse> finish(QNetworkReply* reply, const char* method);

    QNetworkAccessManager m_network;
    QUrl m_base;
    QString m_user;
    QByteArray m_authorization;
    int m_timeoutMs = kDefaultTimeoutMs;
};
