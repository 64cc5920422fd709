#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class SyncService;

// The cloud backup screen's state, mirroring the service: whether backup is on, the chosen
// storage and the status. Created by the screen and gone with it.
class CloudSyncController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // "webdav" or "icloud".
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    // "unset", "connected", "syncing" or "unconnected".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString typeDisplayName READ typeDisplayName NOTIFY typeChanged)
    // Whether the cloud container is offered as a storage (Apple systems only).
    Q_PROPERTY(bool iCloudOffered READ iCloudOffered CONSTANT)
    // While the first copy in the cloud container is awaited after choosing it.
    Q_PROPERTY(bool waitingForInitialBackup READ waitingForInitialBackup NOTIFY waitingChanged)
public:
    static constexpr int kInitialBackupChecks = 10;

    explicit CloudSyncController(QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    // Stores the flag (off also clears the status).
    void setEnabled(bool enabled);
    QString type() const { return m_type; }
    void setType(const QString& type);
    QString status() const;
    QString typeDisplayName() const { return getSyncTypeDisplayName(m_type); }
    bool iCloudOffered() const;
    bool waitingForInitialBackup() const { return m_waiting; }

    // "WebDav" for "webdav", "ICloud" for "icloud", else empty.
    Q_INVOKABLE static QString getSyncTypeDisplayName(const QString& type);
    Q_INVOKABLE void setStatus(const QString& status);

    // The "Backup type" dialog's entries. WebDAV: backup on, no upload until the settings are
    // saved. The cloud container: tested first; when usable, backup on, the service started,
    // an upload asked for and its arrival awaited (up to 10 s). `typeChosen` closes the dialog;
    // a failed test leaves it open.
    Q_INVOKABLE void chooseWebdav();
    Q_INVOKABLE void chooseICloud();
    // "Restore backup": the restore flow, or a message while backup is off.
    Q_INVOKABLE void restoreBackup();

signals:
    void enabledChanged();
    void typeChanged();
    void statusChanged();
    void waitingChanged();
    void typeChosen();

private:
    QCoro::Task<void> connectICloud();

    SyncService* m_service;
    bool m_enabled = false;
    QString m_type;
    bool m_waiting = false;
    bool m_choosing = false;
};
