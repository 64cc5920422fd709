/*
 * Reads every entry of a folder or ZIP source and turns each Markdown note into a card within one
 * database transaction, then links the new cards to each other and to cards already stored.
 * importFrom first checks the listed sizes against the limits. It then reads and parses one file
 * at a time and hands each note to a Run, which writes the card and tag rows at once and keeps
 * only ids, titles and link titles. Run::link runs only after every file is in, so a link can
 * reach a card from a later file. The connection's page cache is enlarged for the run and put back
 * afterwards.
 */
#include "backup/MarkdownImporter.h"

#include "backup/ImportRowWriter.h"
#include "backup/MarkdownNote.h"
#include "model/Id.h"
#include "model/MetaCard.h"
#include "store/CardTables.h"
#include "store/MyDatabase.h"
#include "store/TagTables.h"
#include "store/TitleAmendment.h"
#include "store/TrashTable.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace {

// The longest title and tag name the store takes.
constexpr qsizetype kMaxTitle = 512;

// The first `length` code units of `text`, without half of a character written as two.
QString cut(const QString& text, qsizetype length) {
    // A length of zero or less gives an empty string rather than reaching text.at(-1).
    if (length <= 0) {
        return {};
    }
    // Only a real cut can split a pair. For "ab😀c" the emoji takes units 2 and 3, so cut(text, 3)
    // sees a high surrogate at index 2 and returns "ab".
    if (length < text.size() && text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}

// One imported card, as far as linking needs it after every file is in.
struct Imported {
    QString id;
    QString title;  // as stored
    QStringList parents;
    QStringList children;
    QStringList references;  // titles, each once, in order
};

// Holds the state of one import. add is called once per note, in source order, and link is called
// once at the end. Both run inside the caller's transaction.
class Run {
public:
    Run(MyDatabase& database, const MarkdownImportOptions& options, ImportSummary& summary)
        : m_db(database),
          m_cards(database),
          m_rows(database),
          m_options(options),
          m_summary(summary),
          m_now(QDateTime::currentDateTime()) {
        // The existing tags are loaded once, so a tag name used by many files reuses one id and
        // only new names make rows.
        for (const TagRow& row : TagTables(database).listTagRows()) {
            m_tagIds.insert(row.name, row.id);
        }
    }

    void add(const MarkdownNote& note, const SourceEntry& entry);
    void link();

private:
    bool idTaken(const QString& id);
    // The id is passed so that the card's own row is not counted as a clash.
    bool titleTaken(const QString& title, const QString& id) {
        return m_cards.hasDuplicatedTitle(title, id);
    }
    QString settleTitle(const QString& fileTitle, const QString& id, const QString& path);
    QString tagId(const QString& name);
    // The id of the card a title names: an imported card first, then one already there.
    QString cardOf(const QString& title) const;
    void lookUpOutsideTitles();
    void createMissingCards(const QStringList& titles, const QHash<QString, QString>& referrer);

    MyDatabase& m_db;
    CardTables m_cards;  // reads
    ImportRowWriter m_rows;
    const MarkdownImportOptions& m_options;
    ImportSummary& m_summary;
    QDateTime m_now;
    // Tag name to id, for existing tags and for tags this run created.
    QHash<QString, QString> m_tagIds;
    QList<Imported> m_imported;
    // Keyed by the title as the file gave it, before cutting or amending, because links inside
    // other files use that spelling. A later file with the same title does not replace the entry.
    QHash<QString, qsizetype> m_byFileTitle;  // the first imported card of each file title
    // Filled by lookUpOutsideTitles, and then also by createMissingCards for the cards it makes.
    QHash<QString, QString> m_outside;        // cards already there, by title
};

bool Run::idTaken(const QString& id) {
    if (m_cards.retrieveTitleOfMetaCardRow(id)) {
        return true;
    }
    // A card in the trash comes back with its id when it is restored.
    return TrashTable(m_db).hasDeletedMetaCard(id);
}

QString Run::settleTitle(const QString& fileTitle, const QString& id, const QString& path) {
    QString title = fileTitle;
    // A title of 520 units is cut to 512 (511 if unit 512 would split a pair), and the cut is
    // listed in the summary.
    if (title.size() > kMaxTitle) {
        title = cut(title, kMaxTitle);
        m_summary.cut.append({path, fileTitle, title});
    }
    // An empty title is amended like a taken one, so no card is stored without a title.
    if (!title.isEmpty() && !titleTaken(title, id)) {
        return title;
    }
    const auto taken = [this, &id](const QString& candidate) { return titleTaken(candidate, id); };
    QString base = title;
    QString amended = TitleAmendment::amend(base, m_now, taken);
    // The time makes the title longer: a long one gives up its end to fit.
    while (amended.size() > kMaxTitle && !base.isEmpty()) {
        base = cut(base, base.size() - (amended.size() - kMaxTitle));
        amended = TitleAmendment::amend(base, m_now, taken);
    }
    m_summary.amended.append({path, title, amended});
    return amended;
}

QString Run::tagId(const QString& name) {
    if (const auto it = m_tagIds.constFind(name); it != m_tagIds.constEnd()) {
        return *it;
    }
    const QString id = Id::newId();
    m_rows.tag(id, name);
    m_tagIds.insert(name, id);
    return id;
}

void Run::add(const MarkdownNote& note, const SourceEntry& entry) {
    // An id from our own export is kept only if no stored or trashed card has it; every other note
    // gets a fresh id.
    const QString id = note.ownFormat && !idTaken(note.id) ? note.id : Id::newId();
    const QString title = settleTitle(note.title, id, entry.path);

    // A copied or extracted file is born when copied but keeps its modification time: the
    // earlier of the two is when the note was written.
    QDateTime fileCreated = entry.created.isValid() ? entry.created : entry.modified;
    // For example, a file created today but modified last year gets last year as its file date. An
    // invalid modification time never replaces a valid creation time.
    if (entry.modified.isValid() && entry.modified < fileCreated) {
        fileCreated = entry.modified;
    }
    QDateTime created = note.created ? *note.created : fileCreated;
    QDateTime updated = note.updated ? *note.updated : entry.modified;
    // The fallbacks run in turn: the note's dates, then the file's dates, then each other, then
    // the time the import started. The result is that both dates are valid.
    if (!created.isValid()) {
        created = updated.isValid() ? updated : m_now;
    }
    if (!updated.isValid()) {
        updated = created;
    }
    m_rows.card(id, title, note.body, created, updated);

    QStringList tags = note.tags;
    const qsizetype slash = entry.path.lastIndexOf(u'/');
    // slash > 0 requires a folder part. "projects/garden/a.md" yields the tag "projects/garden",
    // while "a.md" yields nothing. A front matter tag with the same name is not added twice.
    if (m_options.folderTags && slash > 0) {
        const QString folder = entry.path.left(slash);
        if (!tags.contains(folder)) {
            tags.append(folder);
        }
    }
    for (const QString& name : std::as_const(tags)) {
        // Empty names and names longer than the store takes are dropped, not cut.
        if (!name.isEmpty() && name.size() <= kMaxTitle) {
            m_rows.tagLink(id, tagId(name));
        }
    }

    ++m_summary.cardsCreated;
    if (note.aliasesRewritten > 0) {
        m_summary.aliases.append({entry.path, note.aliasesRewritten});
    }
    QStringList references = MetaCard::referenceTitlesOf(note.body);
    references.removeDuplicates();
    // Only the first file with a title is what that title resolves to for links, even if its
    // stored title was amended.
    if (!m_byFileTitle.contains(note.title)) {
        m_byFileTitle.insert(note.title, m_imported.size());
    }
    m_imported.append({id, title, note.parents, note.children, references});
}

QString Run::cardOf(const QString& title) const {
    if (const auto it = m_byFileTitle.constFind(title); it != m_byFileTitle.constEnd()) {
        return m_imported.at(*it).id;
    }
    return m_outside.value(title);
}

void Run::lookUpOutsideTitles() {
    QSet<QString> wanted;
    for (const Imported& card : std::as_const(m_imported)) {
        // Collects every linked title that no imported file has, so the store is asked about each
        // title only once.
        for (const QStringList* titles : {&card.parents, &card.children, &card.references}) {
            for (const QString& title : *titles) {
                if (!m_byFileTitle.contains(title)) {
                    wanted.insert(title);
                }
            }
        }
    }
    const QStringList titles(wanted.begin(), wanted.end());
    constexpr qsizetype kChunk = 500;
    // Each query gets at most 500 titles. When several stored cards share a title, the first row
    // returned wins.
    for (qsizetype at = 0; at < titles.size(); at += kChunk) {
        for (const MetaCardTitleRow& row : m_cards.listMetaCardsByTitles(titles.mid(at, kChunk))) {
            if (!m_outside.contains(row.title)) {
                m_outside.insert(row.title, row.id);
            }
        }
    }
}

void Run::createMissingCards(const QStringList& titles, const QHash<QString, QString>& referrer) {
    // Each missing card is dated two seconds before the import time and gets an empty body.
    const QDateTime created = m_now.addSecs(-2);
    for (const QString& title : titles) {
        const QString id = Id::newId();
        const QString stored = title.size() > kMaxTitle ? cut(title, kMaxTitle) : title;
        m_rows.card(id, stored, QString(), created, created);
        // Makes the new card a child of the first card that referred to the title.
        m_rows.edge(id, referrer.value(title));
        // Recording the card under its unstored title lets the later cardOf calls in link resolve
        // references to it.
        m_outside.insert(title, id);
        ++m_summary.cardsCreated;
    }
}

void Run::link() {
    // Must come first: cardOf relies on m_outside to tell missing titles from existing ones.
    lookUpOutsideTitles();

    // Titles nobody has.
    QStringList missing;
    QHash<QString, QString> firstReferrer;
    for (const Imported& card : std::as_const(m_imported)) {
        for (const QString& title : card.references) {
            // A missing title is listed once, in the order it is first met, along with the card
            // that first referred to it.
            if (cardOf(title).isEmpty() && !firstReferrer.contains(title)) {
                firstReferrer.insert(title, card.id);
                missing.append(title);
            }
        }
    }
    m_summary.dangling = missing;
    m_summary.danglingCreated = m_options.createMissing && !missing.isEmpty();
    // Missing cards are created before edges and references are written, so references to them get
    // rows as well.
    if (m_options.createMissing) {
        createMissingCards(missing, firstReferrer);
    }

    QSet<std::pair<QString, QString>> edges;
    // An unresolved title gives an empty id and is skipped. A card is never its own parent, and a
    // pair named from both sides (A lists B as a child, B lists A as a parent) is written once.
    auto addEdge = [&](const QString& child, const QString& parent) {
        if (child.isEmpty() || parent.isEmpty() || child == parent ||
            edges.contains({child, parent})) {
            return;
        }
        edges.insert({child, parent});
        m_rows.edge(child, parent);
    };
    for (const Imported& card : std::as_const(m_imported)) {
        for (const QString& parent : card.parents) {
            addEdge(card.id, cardOf(parent));
        }
        for (const QString& child : card.children) {
            addEdge(cardOf(child), card.id);
        }
        // Links to an imported card whose title was amended follow it.
        QList<std::pair<QString, QString>> renamed;
        for (const QString& title : card.references) {
            const QString target = cardOf(title);
            if (target.isEmpty()) {
                continue;
            }
            // A card that refers to itself gets no reference row, but its text may still be
            // rewritten below.
            if (target != card.id) {
                m_rows.reference(card.id, target);
            }
            if (const auto it = m_byFileTitle.constFind(title); it != m_byFileTitle.constEnd()) {
                const QString& stored = m_imported.at(*it).title;
                if (stored != title) {
                    renamed.append({title, stored});
                }
            }
        }
        if (!renamed.isEmpty()) {
            // The body is read back from the store because add wrote it and only the titles were
            // kept. Only exact "[[old]]" spellings are replaced; aliased links were already
            // reduced to that form by MarkdownNote::parse.
            QString body = m_cards.retrieveMetaCardRowById(card.id)->content;
            for (const auto& [from, to] : renamed) {
                body.replace(QStringLiteral("[[") + from + QStringLiteral("]]"),
                             QStringLiteral("[[") + to + QStringLiteral("]]"));
            }
            m_rows.content(card.id, body);
        }
    }
    // Called once, after all card, tag, edge, reference and content rows have been written.
    m_rows.announce();
}

}  // namespace

MarkdownImporter::MarkdownImporter(MyDatabase& database, MarkdownImportOptions options)
    : m_database(database), m_options(options) {}

bool MarkdownImporter::isMarkdownName(const QString& path) {
    return path.endsWith(QLatin1String(".md"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".markdown"), Qt::CaseInsensitive);
}

ImportSummary MarkdownImporter::importPath(const QString& path, const Progress& progress,
                                           const Cancelled& cancelled, const Listing& listing) {
    const std::unique_ptr<MarkdownSource> source = MarkdownSource::open(path);
    return importFrom(*source, progress, cancelled, listing);
}

ImportSummary MarkdownImporter::importFrom(MarkdownSource& source, const Progress& progress,
                                           const Cancelled& cancelled, const Listing& listing) {
    // The listing callback's return value stops the listing as soon as cancelled() is true.
    const QList<SourceEntry> entries = source.entries([&](qsizetype found) {
        if (listing) {
            listing(found);
        }
        return cancelled && cancelled();
    });
    const ImportLimits& limits = m_options.limits;
    qint64 claimed = 0;
    qsizetype markdown = 0;
    // Sizes are summed only for Markdown entries that were not refused. An entry over the per-file
    // limit is left out of the sum because it will be skipped, not read.
    for (const SourceEntry& entry : entries) {
        if (entry.refusal.isEmpty() && isMarkdownName(entry.path)) {
            ++markdown;
            // Entries over the file limit are skipped unread; the rest count.
            if (entry.size <= limits.fileBytes) {
                claimed += entry.size;
            }
        }
    }
    if (markdown == 0) {
        throw MarkdownImportError(
            QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "No Markdown files were found")));
    }
    // The total limit applies only to archives. It is checked once against the listed sizes before
    // any read, and again below against the bytes actually read.
    if (source.isArchive() && claimed > limits.totalBytes) {
        throw MarkdownImportError(
            QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The archive expands past the limit")));
    }

    ImportSummary summary;
    const qsizetype all = entries.size();
    // The links' indexes take rows in random order: with the connection's small page cache
    // each insert would read back pages it has just written out.
    sql::Connection& connection = m_database.connection();
    qint64 cacheSize = 0;
    {
        sql::Statement pragma = connection.prepare("PRAGMA cache_size");
        pragma.step();
        cacheSize = pragma.int64(0);
    }
    // In SQLite a negative cache_size is a size in KiB, so this sets a 32 MiB cache for the
    // import.
    connection.execute("PRAGMA cache_size = -32768");
    // The guard puts back the earlier value on every exit, including when the transaction throws.
    const auto restoreCache = qScopeGuard([&connection, cacheSize] {
        connection.execute(
            QByteArray("PRAGMA cache_size = " + QByteArray::number(cacheSize)).constData());
    });
    m_database.transaction([&] {
        Run run(m_database, m_options, summary);
        qint64 expanded = 0;
        for (qsizetype i = 0; i < all; ++i) {
            // Checked before each file; a throw here rolls back everything written so far.
            if (cancelled && cancelled()) {
                throw MarkdownImportCancelled();
            }
            if (progress) {
                // Reports the files finished before this one, so the count goes from 0 to all-1 in
                // the loop and reaches all only after the commit.
                progress(i, all);
            }
            const SourceEntry& entry = entries.at(i);
            // Every entry counts as read, including refused and non-Markdown ones.
            ++summary.filesRead;
            if (!entry.refusal.isEmpty()) {
                summary.skipped.append({entry.path, entry.refusal});
                continue;
            }
            if (!isMarkdownName(entry.path)) {
                summary.skipped.append({entry.path, QString::fromUtf8(QT_TRANSLATE_NOOP(
                                                        "Messages", "Not a Markdown file"))});
                continue;
            }
            QByteArray bytes;
            try {
                // A file that cannot be read or is too large is skipped with the error's key and
                // detail, and the import goes on.
                bytes = source.read(entry, limits.fileBytes);
            } catch (const MarkdownImportError& error) {
                summary.skipped.append({entry.path, error.key(), error.detail()});
                continue;
            }
            expanded += bytes.size();
            if (source.isArchive() && expanded > limits.totalBytes) {
                throw MarkdownImportError(QString::fromUtf8(
                    QT_TRANSLATE_NOOP("Messages", "The archive expands past the limit")));
            }
            const std::optional<MarkdownNote> note = MarkdownNote::parse(bytes, entry.path);
            if (!note) {
                summary.skipped.append({entry.path, QString::fromUtf8(QT_TRANSLATE_NOOP(
                                                        "Messages", "Not UTF-8 text"))});
                continue;
            }
            // Frees the raw bytes before the card is written, so only the parsed note is held for
            // this file.
            bytes = QByteArray();
            run.add(*note, entry);
        }
        // A cancel that arrives after the last file still stops before any linking happens.
        if (cancelled && cancelled()) {
            throw MarkdownImportCancelled();
        }
        run.link();
    });
    if (progress) {
        progress(all, all);
    }
    return summary;
}
