#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per user and data folder. A second start connects to the first over a
// local socket (only the same user may connect), hands over the link it was started with (or
// nothing, to bring the window forward) and exits; the first opens the link.
//
//     SingleInstance instance(SingleInstance::keyFor(dataDir));
//     if (instance.handOver(link)) return 0;   // the running program took it
//     instance.listen();                       // we are the running program now
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The longest message a running program reads from a second start.
    static constexpr int kMaxMessageBytes = 64 * 1024;

    explicit SingleInstance(const QString& serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name for a data folder: one running program per user and folder.
    static QString serverNameFor(const QString& dataDirectory);

    QString serverName() const { return m_name; }

    // Gives `link` to a running program; true when one answered that it took it.
    bool handOver(const QString& link, int timeoutMs = 3000);
    // Starts answering second starts. False when the socket cannot be made.
    bool listen();
    bool isListening() const { return m_server.isListening(); }

signals:
    // A second start came; `link` is what it was started with (may be empty).
    void messageReceived(const QString& link);

private:
    void onNewConnection();

    QString m_name;
    QLocalServer m_server;
};
