#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The one client for requests to the maker's site. A connection must be made within the connect
// time-out; after that the request fails when sending or receiving stalls for longer than its
// time-out. Server certificates are checked as usual; nothing here turns a check off.
class Api : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        int connectMs = 3000;
        int sendMs = 60000;
        int receiveMs = 60000;
    };
    struct Response {
        int status = 0;  // the HTTP status; 0 when no answer came
        QByteArray body;
        QString error;  // empty on a 2xx answer
        bool ok() const { return error.isEmpty(); }
    };
    using Callback = std::function<void(const Response&)>;

    explicit Api(QObject* parent = nullptr);
    Api(Timeouts timeouts, QObject* parent = nullptr);

    Timeouts timeouts() const { return m_timeouts; }

    // GET `url`; `done` runs once, on this thread, when the answer is in or the request failed.
    void get(const QUrl& url, Callback done);

private:
    Timeouts m_timeouts;
    QNetworkAccessManager m_network;
};
