#pragma once

#include <QString>

#include <functional>
#include <optional>

// What moving files in and out of the program needs from the platform: the desktop's save and
// open dialogs, the phone's share sheet and storage permission. Every answer comes back through
// its callback, at once or later on the event loop; each request gets exactly one answer.
class FilePlatform {
public:
    using PathAnswer = std::function<void(std::optional<QString>)>;

    virtual ~FilePlatform() = default;

    // The save dialog, proposing `fileName`: the chosen path, or none when cancelled.
    virtual void selectSaveFilePath(const QString& fileName, PathAnswer answer) = 0;
    // The open dialog for one file: its path, or none when cancelled.
    virtual void pickFilePath(PathAnswer answer) = 0;
    // The share sheet for the file at `path`; `closed` once the user has closed it.
    virtual void shareFile(const QString& path, std::function<void()> closed) = 0;
    // The storage permission of phones: whether it is granted.
    virtual void requestStoragePermission(std::function<void(bool)> answer) = 0;

    // A path given as a file address ("file:///...", as dialogs and phones hand files over) as
    // a local path; other paths as they are.
    static QString localPathOf(const QString& pathOrAddress);
};
