#pragma once

#include "sync/CloudFile.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <qcoro/qcorotask.h>

// The restore flow's state: the copies in the cloud for the list dialog (newest first, each
// with its time and whether it is newer than this device's last upload), then the restore of
// the chosen one. Created by the flow's dialogs for each run.
class CloudRestoreController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY filesChanged)
    // Each entry: name, time ("23-12-31 23:59:59", or empty) and newer (boolean).
    Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)
    // Why the list could not be read; empty when it was.
    Q_PROPERTY(QString error READ error NOTIFY filesChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
public:
    explicit CloudRestoreController(QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList files() const;
    QString error() const { return m_error; }
    bool restoring() const { return m_restoring; }

    // Reads the list of copies.
    Q_INVOKABLE void load();
    // Restores the copy at `index` of the list; `finished` tells how it went.
    Q_INVOKABLE void restore(int index);

    // The time shown under a copy's name.
    static QString timeText(const CloudFile& file);

signals:
    void filesChanged();
    void restoringChanged();
    void finished(bool success);

private:
    QCoro::Task<void> loadFiles();
    QCoro::Task<void> restoreFile(CloudFile file);

    bool m_loading = false;
    bool m_restoring = false;
    QList<CloudFile> m_files;
    QList<bool> m_newer;
    QString m_error;
};
