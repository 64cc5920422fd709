/*
 * Stores the recent queries as one joined string in the preference store. Each of add and remove
 * reads the stored list, changes it, and writes it back through save, which trims, drops empties
 * and limits the count.
 */
#include "search/SearchHistory.h"

#include "shell/PreferenceStore.h"

QString SearchHistory::readStorage() const {
    return m_store.getString(kKey).value_or(QString());
}

void SearchHistory::writeStorage(const QString& text) {
    m_store.setValue(kKey, text);
}

QStringList SearchHistory::get() const {
    const QString text = readStorage();
    if (text.isEmpty()) {
        return {};
    }
    // Empty pieces, such as two separators in a row, are skipped.
    return text.split(kSeparator, Qt::SkipEmptyParts);
}

QStringList SearchHistory::add(const QString& query) {
    // The new query goes first and later repeats go: with ["b", "a"] stored, adding "a" gives
    // ["a", "b"].
    QStringList entries = QStringList{query} + get();
    entries.removeDuplicates();
    return save(entries);
}

QStringList SearchHistory::remove(const QString& query) {
    QStringList entries = get();
    entries.removeAll(query);
    return save(entries);
}

QStringList SearchHistory::save(const QStringList& entries) {
    QStringList kept;
    for (const QString& entry : entries) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) {
            kept.append(trimmed);
        }
        // Checked after each kept entry, so empty entries do not use up any of the 20 places.
        if (kept.size() == kMaxEntries) {
            break;
        }
    }
    writeStorage(kept.join(kSeparator));
    return kept;
}
