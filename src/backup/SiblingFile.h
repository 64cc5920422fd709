#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>

class QTemporaryFile;

// A file operation that failed; `isReadError` when reading the source failed, not writing.
class FileError : public std::runtime_error {
public:
    FileError(const QString& message, bool isReadError = false)
        : std::runtime_error(message.toStdString()), m_readError(isReadError) {}
    QString message() const { return QString::fromUtf8(what()); }
    bool isReadError() const { return m_readError; }

private:
    bool m_readError;
};

// A new file in the folder of `target`, written completely and flushed to disk before it takes
// the target's place in one rename. The target therefore always holds either its old or its
// new content, whatever happens in between (a crash, a full disk). The file is removed on
// destruction unless it was put in place. Failures are raised as FileError.
class SiblingFile {
public:
    explicit SiblingFile(const QString& target);
    ~SiblingFile();
    SiblingFile(const SiblingFile&) = delete;
    SiblingFile& operator=(const SiblingFile&) = delete;

    QString path() const { return m_path; }
    QString target() const { return m_target; }

    // Appends bytes.
    void write(QByteArrayView bytes);
    // Appends the whole content of the file at `source`, streamed.
    void copyFrom(const QString& source);
    // Flushes everything to disk and closes the file, so that others may open it by its path.
    void finish();
    // Puts the finished file at `target`, replacing what is there, and makes the change durable.
    void commit();

    // Removes files that a crash left behind next to `target`.
    static void removeLeftovers(const QString& target);

    // For tests: the next writes fail once `failAfterBytes` bytes were written in all (negative:
    // never), and the next commit fails when `failCommit` is set.
    struct Faults {
        qint64 failAfterBytes = -1;
        bool failCommit = false;
    };
    static void injectFaultsForTesting(Faults faults);

private:
    QString m_target;
    QString m_path;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_committed = false;
};

namespace FileSync {
// Flushes an open file's data to the disk (not only to the system's cache).
void syncFile(QFile& file);
// Makes the latest renames and creations inside `folder` durable.
void syncFolder(const QString& folder);
// Renames `from` to `to`, replacing a file at `to` in one step.
void replace(const QString& from, const QString& to);
}  // namespace FileSync
