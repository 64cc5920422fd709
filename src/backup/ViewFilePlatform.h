#pragma once

#include "backup/FilePlatform.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

// The platform's file dialogs, share sheet and storage permission as the app's views show them:
// the Qt Quick file dialogs, and on phones a share sheet and a permission question of our own,
// which stand in where this machine has none. Each request is announced by a signal; the view
// that shows it answers through the matching call. A new request of a kind answers one still
// waiting as cancelled (or refused).
class ViewFilePlatform : public QObject, public FilePlatform {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The platform of the backup controller")
    Q_PROPERTY(
        QUrl defaultFolder READ defaultFolder WRITE setDefaultFolder NOTIFY defaultFolderChanged)
public:
    explicit ViewFilePlatform(QObject* parent = nullptr) : QObject(parent) {}
    ~ViewFilePlatform() override;

    void selectSaveFilePath(const QString& fileName, PathAnswer answer) override;
    void pickFilePath(PathAnswer answer) override;
    void shareFile(const QString& path, std::function<void()> closed) override;
    void requestStoragePermission(std::function<void(bool)> answer) override;

    // Where the dialogs open: the folder of the file last chosen, at first the documents folder.
    QUrl defaultFolder() const;
    void setDefaultFolder(const QUrl& folder);

    // The views' answers: the chosen file (an empty address when cancelled), the share sheet
    // closed, the permission answer.
    Q_INVOKABLE void answerFile(const QUrl& file);
    Q_INVOKABLE void answerShareSheet();
    Q_INVOKABLE void answerPermission(bool granted);
    // Shows the folder of a shared file in the system's file manager.
    Q_INVOKABLE void openFolderOf(const QString& path);

signals:
    void saveDialogRequested(const QString& fileName);
    void openDialogRequested();
    void shareSheetRequested(const QString& path, const QString& fileName);
    void permissionRequested();
    void defaultFolderChanged();

private:
    QUrl m_folder;
    PathAnswer m_file;
    std::function<void()> m_share;
    std::function<void(bool)> m_permission;
};
