/*
 * Sends GET requests through one network manager and hands each outcome as a Response to its
 * callback. A single-shot timer parented to the reply aborts it when neither the request is sent
 * nor headers arrive within connectMs; later stalls fall to Qt's transfer time-out.
 */
#include "appinfo/Api.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>

Api::Api(QObject* parent) : Api(Timeouts{}, parent) {}

Api::Api(Timeouts timeouts, QObject* parent) : QObject(parent), m_timeouts(timeouts) {}

void Api::get(const QUrl& url, Callback done) {
    if (!url.isValid() || url.scheme().isEmpty()) {
        // Even a rejected address answers later from the event loop, so done never runs before get
        // returns; status stays 0.
        QTimer::singleShot(0, this, [done = std::move(done), url] {
            done(Response{0, {}, QStringLiteral("not a valid address: ") + url.toString()});
        });
        return;
    }
    QNetworkRequest request(url);
    // After the connection: a stall in sending or receiving longer than its time-out ends the
    // request (Qt's transfer time-out counts from the last bytes moved).
    request.setTransferTimeout(std::max(m_timeouts.sendMs, m_timeouts.receiveMs));
    QNetworkReply* reply = m_network.get(request);

    auto connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    // Shared with the finished handler so it can tell this abort from other network errors.
    auto timedOut = std::make_shared<QString>();
    connect(connectTimer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = QStringLiteral("no connection within the time-out");
        reply->abort();
    });
    connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    connectTimer->start(m_timeouts.connectMs);

    connect(reply, &QNetworkReply::finished, this, [reply, timedOut, done = std::move(done)] {
        reply->deleteLater();
        Response response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Errors win in this order: own time-out, network error, non-2xx status; only a 2xx answer
        // reads the body, e.g. a 404 gives "HTTP status 404".
        if (!timedOut->isEmpty()) {
            response.error = *timedOut;
        } else if (reply->error() != QNetworkReply::NoError) {
            response.error = reply->errorString();
        } else if (response.status < 200 || response.status >= 300) {
            response.error = QStringLiteral("HTTP status %1").arg(response.status);
        } else {
            response.body = reply->readAll();
        }
        done(response);
    });
}
