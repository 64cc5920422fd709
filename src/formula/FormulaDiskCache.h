#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

// The typeset formulas kept between runs, in a file of their own ("formula-cache" in the cache
// folder). It stores what the engine produced (MathJax's SVG, or the TeX error), not images:
// drawing an SVG again costs about a millisecond, so one entry serves every size and colour.
//
// The file is a header naming the format and the engine build, then records appended as formulas
// are typeset, each with its length and checksum. A file of another format or engine, or one too
// big, is started afresh; a damaged or cut-off record ends the file there. Nothing here fails:
// without a usable file the cache simply lives in memory. Use it from one thread.
class FormulaDiskCache {
public:
    struct Entry {
        bool ok = false;
        QByteArray svg;  // when ok
        QString error;   // otherwise
    };

    // `path` empty: memory only.
    explicit FormulaDiskCache(QString path);

    // Reads the file on the first call; later calls do nothing.
    void load();
    bool isLoaded() const { return m_loaded; }

    // nullptr when the formula is not cached (call load() first).
    const Entry* find(const QString& tex, bool display) const;
    // Keeps the entry and appends it to the file.
    void insert(const QString& tex, bool display, const Entry& entry);
    int size() const { return int(m_entries.size()); }

    QString path() const { return m_path; }
    // "formula-cache" in the application's cache folder.
    static QString defaultPath();

    // Files bigger than this are started afresh instead of read.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

private:
    using Key = QPair<bool, QString>;

    void startFile();
    bool readRecords(QFile& file, qint64* goodEnd);

    QString m_path;
    bool m_loaded = false;
    QHash<Key, Entry> m_entries;
    QFile m_file;  // open for appending once loaded, when the file is usable
};
