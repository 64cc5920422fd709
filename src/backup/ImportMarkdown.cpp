/*
 * Runs a Markdown import on a worker thread with its own database connection and mirrors its state
 * into properties for the interface. startPath resets the state, makes a fresh Shared block, and
 * starts the thread and a 50 ms timer. The worker writes counters into Shared's atomics and reads
 * its cancel flag, while poll copies the counters into the properties. When the thread finishes,
 * end takes a last reading and turns the outcome, failure and summary left in Shared into a
 * translated title and text.
 */
#include "backup/ImportMarkdown.h"

#include "backup/FilePlatform.h"
#include "backup/MarkdownImporter.h"
#include "shell/Messages.h"
#include "store/MyDatabase.h"

#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace {

// The items shown of each list of the summary: a dialog shows a few hundred lines at ease (the
// command line lists everything).
constexpr qsizetype kShown = 300;

// One hook for the whole program, created on first use; setAfterImport replaces it and end calls
// it.
std::function<void()>& afterImport() {
    static std::function<void()> hook;
    return hook;
}

// Translates `key`, passing `n` as the value named "n"; the keys below mark its place as "@n".
QString counted(const char* key, qsizetype n) {
    return Messages::t(QString::fromLatin1(key), {{QStringLiteral("n"), QString::number(n)}});
}

}  // namespace

ImportMarkdown::ImportMarkdown(QObject* parent) : QObject(parent) {}

ImportMarkdown::~ImportMarkdown() {
    if (m_thread) {
        // The import is dropped with its transaction; the program waits for the thread.
        m_shared->cancel = true;
        // Deleting a QThread that still runs is fatal in Qt, so the wait must come before the
        // delete.
        m_thread->wait();
        delete m_thread;
    }
}

void ImportMarkdown::setAfterImport(std::function<void()> hook) {
    afterImport() = std::move(hook);
}

void ImportMarkdown::start(const QUrl& source) {
    // A local file URL gives its path; anything else is passed on as its text, which startPath
    // still maps from a "file:" address.
    startPath(source.isLocalFile() ? source.toLocalFile() : source.toString());
}

void ImportMarkdown::startPath(const QString& path) {
    // A start while another runs, or with an empty path, is dropped without any signal.
    if (m_running || path.isEmpty()) {
        return;
    }
    m_source = FilePlatform::localPathOf(path);
    // A fresh block per run, so the counters, cancel flag, outcome and summary begin empty.
    m_shared = std::make_shared<Shared>();
    m_running = true;
    m_done = 0;
    m_total = 0;
    m_found = 0;
    emit runningChanged();
    emit progressChanged();

    MarkdownImportOptions options;
    options.folderTags = m_folderTags;
    options.createMissing = m_createMissing;
    // The worker opens its own connection to the same database file; only the path crosses to the
    // thread.
    const QString database = MyDatabase::instance().connection().path();
    // The worker captures copies of the shared pointer, options and paths, so it reads no member
    // of this object.
    m_thread = QThread::create([shared = m_shared, options, database, source = m_source] {
        try {
            MyDatabase db(MyDatabase::constructDb(database));
            shared->summary = MarkdownImporter(db, options)
                                  .importPath(
                                      source,
                                      [&shared](qsizetype done, qsizetype all) {
                                          shared->done = done;
                                          shared->total = all;
                                      },
                                      [&shared] { return bool(shared->cancel); },
                                      [&shared](qsizetype found) { shared->found = found; });
            // Reached only when importPath returns; every exception leaves the summary at its
            // defaults.
            shared->outcome = QStringLiteral("imported");
        } catch (const MarkdownImportCancelled&) {
            shared->outcome = QStringLiteral("cancelled");
        } catch (const MarkdownImportError& error) {
            shared->outcome = QStringLiteral("failed");
            shared->failure = error.translated();
        } catch (const std::exception& error) {
            shared->outcome = QStringLiteral("failed");
            shared->failure = QString::fromUtf8(error.what());
        }
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &ImportMarkdown::poll);
    // The finished signal comes from the worker thread; with this object as context, end runs
    // queued on its own thread after the worker has written Shared's plain fields.
    connect(m_thread, &QThread::finished, this, &ImportMarkdown::end);
    m_timer->start();
    m_thread->start();
}

void ImportMarkdown::cancel() {
    // Only the first cancel of a run emits. End still reports whatever outcome the worker reached,
    // which is "imported" if it finished before checking the flag.
    if (m_running && !m_shared->cancel) {
        m_shared->cancel = true;
        emit runningChanged();
    }
}

void ImportMarkdown::poll() {
    const int done = int(m_shared->done);
    const int total = int(m_shared->total);
    const int found = int(m_shared->found);
    // Signals only on a change, so ticks during one slow file emit nothing.
    if (done != m_done || total != m_total || found != m_found) {
        m_done = done;
        m_total = total;
        m_found = found;
        emit progressChanged();
    }
}

void ImportMarkdown::end() {
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
    // Deleted later, since end runs in a slot of that thread's finished signal.
    m_thread->deleteLater();
    m_thread = nullptr;
    // A last reading catches counts written after the final tick.
    poll();

    m_outcome = m_shared->outcome;
    if (m_outcome == QLatin1String("imported")) {
        m_summaryTitle = Messages::t("Import finished");
        m_summaryText = m_source + QStringLiteral("\n\n") + translatedSummary(m_shared->summary);
        // Every screen reads the cards again.
        MyDatabase::instance().notifyEveryTableChanged();
        // The hook runs only after a completed import that made at least one card; an import that
        // skipped every file calls nothing.
        if (m_shared->summary.cardsCreated > 0 && afterImport()) {
            afterImport()();
        }
    } else if (m_outcome == QLatin1String("cancelled")) {
        m_summaryTitle = Messages::t("Import cancelled");
        m_summaryText = m_source + QStringLiteral("\n\n") + Messages::t("Nothing was imported.");
    } else {
        m_summaryTitle = Messages::t("Import failed");
        m_summaryText =
            m_shared->failure + QStringLiteral("\n") + Messages::t("Nothing was imported.");
    }
    // Cleared after the title and text are set, so handlers of runningChanged and finished find
    // them ready.
    m_running = false;
    emit runningChanged();
    emit finished();
}

QString ImportMarkdown::translatedSummary(const ImportSummary& summary) {
    QStringList lines;
    lines << counted(QT_TRANSLATE_NOOP("Messages", "Files read: @n"), summary.filesRead)
          << counted(QT_TRANSLATE_NOOP("Messages", "Cards created: @n"), summary.cardsCreated);
    auto section = [&lines](const QString& heading, const QStringList& items) {
        lines << QString() << heading;
        // first(n) needs n within the list's size, hence the min. For example, 450 skipped files
        // show 300 lines and "… and 150 more".
        for (const QString& item : items.first(std::min(items.size(), kShown))) {
            lines << QStringLiteral("  ") + item;
        }
        if (items.size() > kShown) {
            lines << QStringLiteral("  ") + counted(QT_TRANSLATE_NOOP("Messages", "… and @n more"),
                                                    items.size() - kShown);
        }
    };
    if (!summary.skipped.isEmpty()) {
        QStringList items;
        for (const ImportSummary::Skipped& item : summary.skipped) {
            items << item.path + QStringLiteral(": ") + Messages::t(item.reason) +
                         (item.detail.isEmpty() ? QString() : QStringLiteral(": ") + item.detail);
        }
        section(counted(QT_TRANSLATE_NOOP("Messages", "Skipped files: @n"), summary.skipped.size()),
                items);
    }
    if (!summary.amended.isEmpty()) {
        QStringList items;
        for (const ImportSummary::Retitled& item : summary.amended) {
            items << item.from + QStringLiteral(" → ") + item.to;
        }
        section(counted(QT_TRANSLATE_NOOP("Messages",
                                          "Titles amended because another card has them: @n"),
                        summary.amended.size()),
                items);
    }
    if (!summary.cut.isEmpty()) {
        QStringList items;
        for (const ImportSummary::Retitled& item : summary.cut) {
            items << item.path;
        }
        section(counted(QT_TRANSLATE_NOOP("Messages", "Titles cut to 512 characters: @n"),
                        summary.cut.size()),
                items);
    }
    if (!summary.aliases.isEmpty()) {
        QStringList items;
        for (const ImportSummary::Aliases& item : summary.aliases) {
            items << item.path + QStringLiteral(" (") + QString::number(item.count) +
                         QStringLiteral(")");
        }
        // The heading counts links across all files, while each item gives one file and its own
        // count.
        section(counted(QT_TRANSLATE_NOOP("Messages",
                                          "Links with a shown text written as [[Title]]: @n"),
                        summary.aliasCount()),
                items);
    }
    if (!summary.dangling.isEmpty()) {
        QStringList items;
        for (const QString& title : summary.dangling) {
            items << QStringLiteral("[[") + title + QStringLiteral("]]");
        }
        section(
            summary.danglingCreated
                ? counted(
                      QT_TRANSLATE_NOOP("Messages", "Cards made for links to missing cards: @n"),
                      summary.dangling.size())
                : counted(QT_TRANSLATE_NOOP("Messages", "Links to missing cards, left as text: @n"),
                          summary.dangling.size()),
            items);
    }
    return lines.join(u'\n');
}
