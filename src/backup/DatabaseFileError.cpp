/*
 * Builds the two texts of a database file error. The constructor makes an English log text once,
 * from the kind, the caller's detail and the version, and hands it to StoreError as message().
 * userMessage picks a translated text by kind alone, so the user never sees the detail. The three
 * invalid-file kinds share one user text.
 */
#include "backup/DatabaseFileError.h"

#include <QCoreApplication>

namespace {

// Puts a sentence for the kind before the detail. The version is used only for NewerVersion:
// version 9 gives "...(schema version 9) and cannot be read: " followed by the detail.
QString describe(DatabaseFileError::Kind kind, const QString& detail, int version) {
    switch (kind) {
        case DatabaseFileError::Kind::NotDatabase:
            return QStringLiteral("Not a database file: ") + detail;
        case DatabaseFileError::Kind::Damaged:
            return QStringLiteral("The database file is damaged: ") + detail;
        case DatabaseFileError::Kind::ForeignDatabase:
            return QStringLiteral("The database holds none of this program's tables: ") + detail;
        case DatabaseFileError::Kind::NewerVersion:
            return QStringLiteral(
                       "The database comes from a newer version (schema version %1) and "
                       "cannot be read: ")
                       .arg(version) +
                   detail;
        case DatabaseFileError::Kind::WriteFailed:
            return QStringLiteral("The database file could not be replaced: ") + detail;
    }
    // Reached only for a value outside the enumerators; the detail alone is then the message.
    return detail;
}

}  // namespace

DatabaseFileError::DatabaseFileError(Kind kind, const QString& detail, int version)
    : StoreError(describe(kind, detail, version)), m_kind(kind), m_version(version) {}

QString DatabaseFileError::userMessage() const {
    switch (m_kind) {
        case Kind::NotDatabase:
        case Kind::Damaged:
        case Kind::ForeignDatabase:
            return QCoreApplication::translate("Messages", "Not valid backup file of cardloom");
        case Kind::NewerVersion:
            return QCoreApplication::translate("Messages",
                                               "This backup comes from a newer version of "
                                               "Cardloom. Update Cardloom to restore it.");
        case Kind::WriteFailed:
            return QCoreApplication::translate("Messages",
                                               "Restoring failed, your cards are unchanged");
    }
    // A kind outside the switch falls back to the English log text built in the constructor.
    return message();
}
