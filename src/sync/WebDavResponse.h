#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

// What one WebDAV request brought back. A request the server never answered (refused, unknown
// host, time-out, TLS failure) has status 0 and the transfer layer's error.
struct WebDavResponse {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    QByteArray body;

    bool answered() const { return status != 0; }
    // No answer at all: the connection could not be made or stalled (not a TLS failure, which
    // is an answer of sorts and reads better with its own words).
    bool unreachable() const;
    bool is(std::initializer_list<int> statuses) const {
        for (int s : statuses) {
            if (status == s) {
                return true;
            }
        }
        return false;
    }
};

inline bool WebDavResponse::unreachable() const {
    if (answered()) {
        return false;
    }
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return true;
        default:
            return false;
    }
}
