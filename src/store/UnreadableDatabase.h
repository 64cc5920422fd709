#pragma once

#include <QString>

#include <exception>

// A card database file that cannot be read: a text or a damaged file in its place, or one that
// cannot be opened. The store raises it as a DatabaseError like any other failure; the screens
// tell it apart with `matches` and show `message` for it, as a
// lasting notice on home from the start and for every write that fails on it later.
namespace UnreadableDatabase {

// Whether `error` says the database file cannot be read (SQLite's "not a database", "damaged"
// or "cannot open").
bool matches(const std::exception& error);

// The user's text for it, translated: the file's path, that nothing in it was changed, and that
// a backup brings the cards back.
QString message(const QString& path);

// The key of that text in the translation table (placeholder "@path").
inline constexpr const char* kMessageKey =
    "The card database cannot be read:\n@path\nNothing in the file was changed. If you have "
    "a backup of your cards, restoring it brings them back.";

}  // namespace UnreadableDatabase
