#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "sync/SyncService.h"

class QQmlEngine;
class QJSEngine;

// The cloud backup as every view sees it (QML singleton CloudBackup): the status the settings
// entry and the search bar show, the flag of a newer copy in the cloud, starting the service and
// asking for the restore flow. Inert when no service is registered (views under test without
// one).
class CloudBackup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)
    // "unset", "connected", "syncing" or "unconnected".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool newerSyncedFile READ newerSyncedFile NOTIFY newerSyncedFileChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    static CloudBackup* instance();
    static CloudBackup* create(QQmlEngine*, QJSEngine*);

    bool available() const { return m_service != nullptr; }
    QString status() const;
    bool newerSyncedFile() const;
    bool enabled() const;

    // Starts the service (the home page, when first shown).
    Q_INVOKABLE void start();
    // Asks the application frame to run the restore flow: the list of copies, then the
    // restore of the chosen one.
    Q_INVOKABLE void restoreFromCloudSyncedFiles();

    SyncService* service() const { return m_service; }
    // Follows the process-wide service (start-up, after registering it).
    void attach(SyncService* service);
    // Tells the views that the enabled flag was changed.
    void notifyEnabledChanged() { emit enabledChanged(); }

signals:
    void statusChanged();
    void newerSyncedFileChanged();
    void enabledChanged();
    void restoreRequested();

private:
    CloudBackup() = default;
    QPointer<SyncService> m_service;
};
