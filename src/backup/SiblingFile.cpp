/*
 * Writes a file beside its target and swaps it in with one rename. A SiblingFile opens a temporary
 * file named target + ".incoming-" + random characters and takes write and copyFrom calls. finish
 * then flushes the file to disk and closes it, and commit renames it over the target and syncs the
 * folder. Without a commit, the destructor deletes the file. A single Faults value, shared by
 * every instance, lets tests make writes or a commit fail.
 */
#include "backup/SiblingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// copyFrom reads in 1 MiB pieces, so a large source is never held whole in memory.
constexpr qint64 kChunk = 1 << 20;
// Sits between the target's name and the random suffix of every temporary name; removeLeftovers
// finds crash leftovers by it.
const QString kMarker = QStringLiteral(".incoming-");

SiblingFile::Faults& faults() {
    static SiblingFile::Faults value;
    return value;
}

// std::filesystem needs a native path: wide characters on Windows, the file-name encoding
// elsewhere.
std::filesystem::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

namespace FileSync {

void syncFile(QFile& file) {
    if (!file.flush()) {
        throw FileError(file.fileName() + QStringLiteral(": ") + file.errorString());
    }
#ifdef Q_OS_UNIX
    // flush only hands Qt's buffer to the system; fsync makes the system write it to the disk.
    // Other platforms stop after the flush.
    if (::fsync(file.handle()) != 0) {
        throw FileError(file.fileName() + QStringLiteral(": ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
}

void syncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);  // some file systems refuse it for folders; the rename still happened
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

void replace(const QString& from, const QString& to) {
    std::error_code error;
    // The rename replaces an existing target in one step; the folder sync afterwards makes the new
    // entry survive a crash.
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error) {
        throw FileError(to + QStringLiteral(": ") + QString::fromLocal8Bit(error.message()));
    }
    syncFolder(QFileInfo(to).absolutePath());
}

}  // namespace FileSync

SiblingFile::SiblingFile(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {
    // The temporary file is created in the target's own folder, so the later rename stays within
    // one file system.
    m_file = std::make_unique<QTemporaryFile>(m_target + kMarker + QStringLiteral("XXXXXX"));
    if (!m_file->open()) {
        throw FileError(QFileInfo(m_target).absolutePath() + QStringLiteral(": ") +
                        m_file->errorString());
    }
    m_path = m_file->fileName();
    // The new file gets the permissions of the one it replaces, or those of a new document.
    const QFileInfo existing(m_target);
    // With no existing target, the owner may read and write, and the group and others may only
    // read.
    m_file->setPermissions(existing.exists() ? existing.permissions()
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

SiblingFile::~SiblingFile() {
    // An uncommitted file is closed and deleted, along with a "-journal" file of the same name.
    if (!m_committed) {
        m_file->close();
        m_file->remove();
        // Files SQLite may have left next to it while it was prepared.
        QFile::remove(m_path + QStringLiteral("-journal"));
    }
}

void SiblingFile::write(QByteArrayView bytes) {
    if (!m_file->isOpen()) {
        throw FileError(m_path + QStringLiteral(": already finished"));
    }
    // An injected fault writes what fits and then fails, once, as a full disk would.
    Faults& fault = faults();
    // With failAfterBytes = 10 and a 25-byte write, allowed becomes 10 and the budget drops to 0.
    // Ten bytes are written, then the check below throws and resets the budget to -1, so later
    // writes succeed.
    qint64 allowed = bytes.size();
    if (fault.failAfterBytes >= 0) {
        allowed = std::min(allowed, fault.failAfterBytes);
        fault.failAfterBytes -= allowed;
    }
    if (m_file->write(bytes.data(), allowed) != allowed) {
        throw FileError(m_path + QStringLiteral(": ") + m_file->errorString());
    }
    if (allowed < bytes.size()) {
        fault.failAfterBytes = -1;
        throw FileError(m_path + QStringLiteral(": No space left on device"));
    }
}

void SiblingFile::copyFrom(const QString& source) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        // Read failures are flagged, so callers can tell a bad source from a failed write.
        throw FileError(source + QStringLiteral(": ") + in.errorString(), true);
    }
    // Left uninitialised, since only the bytes each read returns are passed on.
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0) {
            throw FileError(source + QStringLiteral(": ") + in.errorString(), true);
        }
        if (read == 0) {
            break;
        }
        write(QByteArrayView(buffer.constData(), read));
    }
}

void SiblingFile::finish() {
    // A second finish, or one after commit, does nothing, since the file is already closed.
    if (!m_file->isOpen()) {
        return;
    }
    FileSync::syncFile(*m_file);
    m_file->close();
}

void SiblingFile::commit() {
    finish();
    // An injected commit fault fires once and is cleared. The finished file stays uncommitted, so
    // the destructor removes it.
    if (std::exchange(faults().failCommit, false)) {
        throw FileError(m_target + QStringLiteral(": Input/output error"));
    }
    FileSync::replace(m_path, m_target);
    // Auto-remove is turned off so the QTemporaryFile deletes nothing at its old name now that the
    // file lives at the target.
    m_file->setAutoRemove(false);
    m_committed = true;
}

void SiblingFile::removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    // The pattern also matches hidden files, since names starting with a dot are included.
    const QStringList names = folder.entryList({info.fileName() + kMarker + QStringLiteral("*")},
                                               QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        folder.remove(name);
    }
}

void SiblingFile::injectFaultsForTesting(Faults value) {
    faults() = value;
}
