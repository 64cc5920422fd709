#pragma once

#include <QString>

// How a restore from a file ended, with the text the user is shown.
struct RestoreOutcome {
    enum class Kind {
        Replaced,      // the database is the file's now
        NotValid,      // nothing picked, no permission, or not a usable backup: nothing changed
        BackupToSelf,  // an empty or unreadable file (a backup shared back to this program)
        Failed,        // a usable backup that could not be put in place, or could not be read
                       // by this version: nothing changed
    };
    Kind kind;
    QString message;  // translated
};

// How an export ended.
struct ExportOutcome {
    enum class Kind {
        Saved,        // written to `path`
        Shared,       // handed to the share sheet, which is closed again
        Cancelled,    // the user chose no place: nothing written
        Failed,       // nothing written at the chosen place; `message` says why
        Unsupported,  // a platform with neither a save dialog nor a share sheet
    };
    Kind kind;
    QString path;
    QString message;
};
