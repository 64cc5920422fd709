/*
 * Tells unreadable-file failures apart from other store errors by their SQLite result code, and
 * builds the translated notice for them.
 */
#include "store/UnreadableDatabase.h"

#include "shell/Messages.h"
#include "store/StoreError.h"

#include <sqlite3.h>

namespace UnreadableDatabase {

bool matches(const std::exception& error) {
    // Exceptions other than DatabaseError never count as unreadable, whatever their text.
    const auto* database = dynamic_cast<const DatabaseError*>(&error);
    if (!database) {
        return false;
    }
    switch (database->code()) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

QString message(const QString& path) {
    return Messages::t(QString::fromUtf8(kMessageKey), {{QStringLiteral("path"), path}});
}

}  // namespace UnreadableDatabase
