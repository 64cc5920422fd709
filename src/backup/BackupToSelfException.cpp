/*
 * The text is marked for translation in the "Messages" context. The exception carries the source
 * text, and message() translates it at the moment of the call.
 */
#include "backup/BackupToSelfException.h"

#include <QCoreApplication>

namespace {
constexpr const char* kText =
    QT_TRANSLATE_NOOP("Messages", "Please share backup file to other targets");
}

BackupToSelfException::BackupToSelfException() : std::runtime_error(kText) {}

QString BackupToSelfException::message() {
    return QCoreApplication::translate("Messages", kText);
}
