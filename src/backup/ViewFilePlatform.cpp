/*
 * Turns the backup controller's platform requests into signals for the views. It keeps one waiting
 * callback for each kind: file dialog, share sheet and permission. A request stores its callback,
 * first answering any earlier waiting one as cancelled or refused, then emits its signal. The
 * view's answer call takes the callback out and runs it once. The dialogs' default folder follows
 * the last chosen file.
 */
#include "backup/ViewFilePlatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

ViewFilePlatform::~ViewFilePlatform() = default;

void ViewFilePlatform::selectSaveFilePath(const QString& fileName, PathAnswer answer) {
    // Save and open requests share one slot, so an open request cancels a waiting save, and the
    // reverse.
    if (auto earlier = std::exchange(m_file, std::move(answer))) {
        earlier(std::nullopt);
    }
    emit saveDialogRequested(fileName);
}

void ViewFilePlatform::pickFilePath(PathAnswer answer) {
    if (auto earlier = std::exchange(m_file, std::move(answer))) {
        earlier(std::nullopt);
    }
    emit openDialogRequested();
}

void ViewFilePlatform::shareFile(const QString& path, std::function<void()> closed) {
    if (auto earlier = std::exchange(m_share, std::move(closed))) {
        earlier();
    }
    emit shareSheetRequested(path, QFileInfo(path).fileName());
}

void ViewFilePlatform::requestStoragePermission(std::function<void(bool)> answer) {
    if (auto earlier = std::exchange(m_permission, std::move(answer))) {
        earlier(false);
    }
    emit permissionRequested();
}

QUrl ViewFilePlatform::defaultFolder() const {
    // Until a file is chosen or a view sets a folder, the documents folder is used, or the home
    // folder when that is missing.
    if (!m_folder.isEmpty()) {
        return m_folder;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    return QUrl::fromLocalFile(folder);
}

void ViewFilePlatform::setDefaultFolder(const QUrl& folder) {
    if (m_folder != folder) {
        m_folder = folder;
        emit defaultFolderChanged();
    }
}

void ViewFilePlatform::answerFile(const QUrl& file) {
    // The callback is taken out before it runs, so a repeated answer finds the slot empty, and a
    // request made inside the callback is kept.
    if (auto answer = std::exchange(m_file, {})) {
        if (file.isEmpty()) {
            answer(std::nullopt);
            return;
        }
        // A name typed into the save dialog may come back without the file scheme.
        const QString path = file.isLocalFile() ? file.toLocalFile() : file.path();
        // The chosen file's folder becomes the next default, and a change is announced only when
        // the folder differs.
        setDefaultFolder(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        answer(path);
    }
}

void ViewFilePlatform::answerShareSheet() {
    if (auto closed = std::exchange(m_share, {})) {
        closed();
    }
}

void ViewFilePlatform::answerPermission(bool granted) {
    if (auto answer = std::exchange(m_permission, {})) {
        answer(granted);
    }
}

void ViewFilePlatform::openFolderOf(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
