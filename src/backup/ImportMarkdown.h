#pragma once

#include "backup/ImportSummary.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTimer;

// The "Import Markdown files" entry: brings a folder or a ZIP archive of Markdown notes in as
// cards of the app's database, off the user-interface thread, with progress, a cancel that
// keeps nothing, and a summary at the end.
class ImportMarkdown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool folderTags MEMBER m_folderTags NOTIFY optionsChanged)
    Q_PROPERTY(bool createMissing MEMBER m_createMissing NOTIFY optionsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY runningChanged)
    Q_PROPERTY(int done READ done NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    // Files found so far while the source is listed (total is 0 until the listing ends).
    Q_PROPERTY(int found READ found NOTIFY progressChanged)
    Q_PROPERTY(QString source READ source NOTIFY runningChanged)
    // How the last import ended: "" (none yet), "imported", "cancelled" or "failed".
    Q_PROPERTY(QString outcome READ outcome NOTIFY finished)
    // The summary of a completed import, or why one failed, in the interface's language.
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY finished)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY finished)
public:
    explicit ImportMarkdown(QObject* parent = nullptr);
    ~ImportMarkdown() override;

    bool running() const { return m_running; }
    bool cancelling() const { return m_running && m_shared && m_shared->cancel; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    int found() const { return m_found; }
    QString source() const { return m_source; }
    QString outcome() const { return m_outcome; }
    QString summaryTitle() const { return m_summaryTitle; }
    QString summaryText() const { return m_summaryText; }

    // Imports the folder or ZIP archive at `source` (a path or a file address) into the app's
    // database. Ignored while an import runs.
    Q_INVOKABLE void start(const QUrl& source);
    Q_INVOKABLE void startPath(const QString& path);
    // Stops the running import; nothing of it is kept.
    Q_INVOKABLE void cancel();

    // The summary in the interface's language: counts first, then the lists.
    static QString translatedSummary(const ImportSummary& summary);

    // Called after an import that created cards (the app asks for a cloud backup there).
    static void setAfterImport(std::function<void()> hook);

signals:
    void optionsChanged();
    void runningChanged();
    void progressChanged();
    void finished();

private:
    struct Shared {
        std::atomic<qsizetype> done{0};
        std::atomic<qsizetype> total{0};
        std::atomic<qsizetype> found{0};
        std::atomic<bool> cancel{false};
        // Set by the worker before it ends, read after.
        QString outcome;
        QString failure;
        ImportSummary summary;
    };

    void poll();
    void end();

    bool m_folderTags = false;
    bool m_createMissing = false;
    bool m_running = false;
    int m_done = 0;
    int m_total = 0;
    int m_found = 0;
    QString m_source;
    QString m_outcome;
    QString m_summaryTitle;
    QString m_summaryText;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    QTimer* m_timer = nullptr;
};
