/*
 * Builds sync failures with English texts. The two fixed failures keep their English key in what()
 * and translate it from the "Messages" table each time text() is called.
 */
#include "sync/SyncException.h"

#include <QCoreApplication>

QString syncText(const char* key) {
    return QCoreApplication::translate("Messages", key);
}

SyncException::SyncException(const QString& text)
    : std::runtime_error(text.toStdString()), m_text(text) {}

// Stores the English key. text() below translates it at call time, so it follows the interface
// language in force then.
UnAuthorizedException::UnAuthorizedException() : SyncException(QString::fromUtf8(kMessage)) {}

QString UnAuthorizedException::text() const {
    return syncText(kMessage);
}

ConnectFailedException::ConnectFailedException() : SyncException(QString::fromUtf8(kMessage)) {}

QString ConnectFailedException::text() const {
    return syncText(kMessage);
}
