#pragma once

#include <QString>
#include <QStringList>

class PreferenceStore;

// The recent search queries, most recent first: at most 20 non-empty texts, kept in the
// preference store as one text, the entries joined with "|,|" under "search_history".
class SearchHistory {
public:
    static constexpr qsizetype kMaxEntries = 20;
    inline static const QString kKey = QStringLiteral("search_history");
    inline static const QString kSeparator = QStringLiteral("|,|");

    explicit SearchHistory(PreferenceStore& store) : m_store(store) {}

    // The stored entries; none when nothing (or an empty text) is stored. An entry that held the
    // separator reads back as several entries, empty pieces left out.
    QStringList get() const;
    // The query first, then the other entries (repeats removed, the first kept); saved.
    QStringList add(const QString& query);
    // The entries without any equal to the query; saved.
    QStringList remove(const QString& query);

private:
    QString readStorage() const;
    void writeStorage(const QString& text);
    // Trims every entry, drops empty ones, keeps the first 20, stores and returns them.
    QStringList save(const QStringList& entries);

    PreferenceStore& m_store;
};
