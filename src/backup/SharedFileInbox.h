#pragma once

#include <QObject>
#include <QStringList>

// The files other programs share into this one (phones): those the program was started with,
// and those shared while it runs. The platform's glue puts them here: the files of the start
// with setInitialFiles, later ones with deliver, a failure of the platform's stream with
// reportFailure.
class SharedFileInbox : public QObject {
    Q_OBJECT
public:
    static SharedFileInbox& instance();

    void setInitialFiles(const QStringList& paths) { m_initial = paths; }
    // The files of the start, once: later calls give none.
    QStringList takeInitialFiles() { return std::exchange(m_initial, {}); }

    void deliver(const QStringList& paths) { emit filesShared(paths); }
    void reportFailure(const QString& error) { emit failed(error); }

signals:
    void filesShared(const QStringList& paths);
    void failed(const QString& error);

private:
    QStringList m_initial;
};
