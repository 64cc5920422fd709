#pragma once

#include "backup/BackupOutcome.h"
#include "backup/ViewFilePlatform.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

class QJSEngine;
class QQmlEngine;
class RestoreListener;

// The backup entries of the settings: "Export backup", "Import backup" (desktops), "Export as
// Markdown files", and on phones the restore from backups shared into the program. Each asks
// the platform for a place or a file, runs the operation and tells the user how it ended: a
// notice at the top for a restore, a red message at the bottom for a failure.
class BackupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ViewFilePlatform* platform READ platform CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(int exportDone READ exportDone NOTIFY exportProgressChanged)
    Q_PROPERTY(int exportTotal READ exportTotal NOTIFY exportProgressChanged)
public:
    static BackupController* instance();
    static BackupController* create(QQmlEngine*, QJSEngine*);
    ~BackupController() override;

    ViewFilePlatform* platform() { return &m_platform; }
    // An export or a restore is running; the entries wait for it.
    bool busy() const { return m_busy; }
    // A backup is being checked and put in place.
    bool restoring() const { return m_restoring; }
    // The Markdown archive is being built: cards done and in all.
    bool exporting() const { return m_exporting; }
    int exportDone() const { return m_exportDone; }
    int exportTotal() const { return m_exportTotal; }

    Q_INVOKABLE void exportBackup();
    Q_INVOKABLE void importBackup();
    Q_INVOKABLE void exportMarkdown();

    // Phones: restores from the backups shared into the program, from now until stopped.
    Q_INVOKABLE void startRestoreListener();
    Q_INVOKABLE void stopRestoreListener();
    // Files another program handed to this one (what the platform's glue calls on phones).
    Q_INVOKABLE void receiveSharedFiles(const QStringList& paths);

signals:
    void busyChanged();
    void restoringChanged();
    void exportingChanged();
    void exportProgressChanged();
    // An operation ended (for views that wait for it).
    void finished();

private:
    BackupController();
    bool begin();
    void end();
    void report(const RestoreOutcome& outcome);
    void report(const ExportOutcome& outcome);
    void setExporting(bool exporting);

    ViewFilePlatform m_platform;
    std::unique_ptr<RestoreListener> m_listener;
    bool m_busy = false;
    bool m_restoring = false;
    bool m_exporting = false;
    int m_exportDone = 0;
    int m_exportTotal = 0;
};
