/*
 * Keeps one running program per user and data folder over a named local socket. A second start
 * calls handOver, which writes the link as one newline-ended line and waits for the fixed reply.
 * If no reply comes, the start calls listen and becomes the server. onNewConnection then reads
 * each peer's first line, acknowledges it and emits messageReceived.
 */
#include "link/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>

namespace {

constexpr char kAck[] = "ok\n";

QString userName() {
    const QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? qEnvironmentVariable("USERNAME") : name;
}

}  // namespace

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent), m_name(serverName) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() {
    m_server.close();
}

QString SingleInstance::serverNameFor(const QString& dataDirectory) {
    // The absolute path makes "data" and "./data" give the same name. The first 24 hex digits of
    // the SHA-256 give a 33-character name ("cardloom-" plus 24) however long the path is.
    const QByteArray key = (userName() + u'\n' + QDir(dataDirectory).absolutePath()).toUtf8();
    return QStringLiteral("cardloom-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

bool SingleInstance::handOver(const QString& link, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message = link.toUtf8();
    // Inner newlines become spaces so the link stays one line; the appended newline is the end
    // mark the server looks for.
    message.replace('\n', ' ');
    message.append('\n');
    if (message.size() > kMaxMessageBytes) {
        message = "\n";  // too long to be a link of ours: just bring the window forward
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs)) {
        answer += socket.readAll();
    }
    // Anything but exactly "ok\n" counts as not handed over, including an empty answer after a
    // timeout.
    return answer == kAck;
}

bool SingleInstance::listen() {
    if (m_server.listen(m_name)) {
        return true;
    }
    // A socket left behind by a program that did not exit cleanly: nobody answered on it
    // (handOver failed), so it can go.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that connects and says nothing is dropped after a while.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0) {
                if (buffer->size() > kMaxMessageBytes) {
                    socket->abort();
                }
                return;
            }
            // Only the first line counts: the buffer is cleared and the socket disconnected, so
            // any bytes after the newline are dropped.
            const QString link = QString::fromUtf8(buffer->left(end)).trimmed();
            buffer->clear();
            socket->write(kAck);
            socket->flush();
            socket->disconnectFromServer();
            emit messageReceived(link);
        });
    }
}
