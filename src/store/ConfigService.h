#pragma once

#include "store/ChangeCounter.h"
#include "store/ConfigRepository.h"

#include <QString>
#include <QStringList>

class MyDatabase;

// Process-wide settings stored in the database, by key, and the pinned tags and projects kept
// in two of them as ordered lists of ids joined with ",".
namespace ConfigService {

inline const QString kTagStickToTopIds = QStringLiteral("tag_stick_to_top_ids");
inline const QString kProjectStickToTopIds = QStringLiteral("project_stick_to_top_ids");

// Works on `database` from now on instead of MyDatabase::instance() (a fresh repository and
// map; `watch` keeps counting).
void useDatabase(MyDatabase& database);

ConfigRepository& configRepository();
// Raised by one after every `set`.
ChangeCounter& watch();

// The value stored under `key`, or "" when there is none.
QString get(const QString& key);
// Stores the value, then raises `watch`. The next `get` sees it at once.
void set(const QString& key, const QString& value);

// The list form of a value: trimmed, split at ",", pieces empty after trimming dropped (the
// others kept as they are).
QStringList split(const QString& text);

QStringList pinned(const QString& key);
void pin(const QString& key, const QString& id);    // at the front
void unpin(const QString& key, const QString& id);  // its first occurrence
// Pinned tags only: moves (or inserts) `id` to `index` of the list without it. An index
// outside 0..size raises std::out_of_range.
void reorder(const QString& id, int index);

QStringList pinnedTags();
void pinTag(const QString& id);
void unpinTag(const QString& id);
void reorderTag(const QString& id, int index);

QStringList pinnedProjects();
void pinProject(const QString& id);
void unpinProject(const QString& id);

}  // namespace ConfigService
