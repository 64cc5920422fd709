/*
 * Reads the list of every card and the parts of it that a change touches. The whole-list read
 * steps the card rows on the database's own connection. When the database is a plain file with no
 * open transaction, a std::async task meanwhile reads every tag, parent and reference link through
 * a read-only second connection, numbering cards in the order their ids first appear. Once the
 * cards are read, those numbers become list positions, and links to cards not in the list are
 * dropped. If that task fails, or no second connection is possible, readAllCards reads the links
 * by position afterwards; the partial reads bind a list of ids and build each card's relations in
 * the same orders.
 */
#include "store/AllCardsReader.h"

#include "store/MetaCardRepository.h"
#include "store/TableAccess.h"

#include <QFileInfo>

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Hashes texts for lookups by string_view without building a string.
struct TextHash {
    using is_transparent = void;
    // std::string keys convert to string_view here as well, so stored keys and looked-up views
    // hash alike; together with std::equal_to<> this lets find take a string_view.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

namespace {

// Every so many rows a read of the whole collection looks at its cancel flag.
constexpr int kCancelCheckRows = 4096;

// With no flag, rows is never counted and nothing is thrown; otherwise the flag is loaded only on
// every 4096th row (4096, 8192, …), keeping the per-row cost to a counter increment.
void checkCancel(const std::atomic<bool>* cancel, int& rows) {
    if (cancel && ++rows % kCancelCheckRows == 0 && cancel->load(std::memory_order_relaxed)) {
        throw AllCardsReader::Cancelled();
    }
}

// A column that dateTime could not turn into a valid time becomes an absent time rather than an
// invalid QDateTime.
std::optional<QDateTime> timeAt(const sql::Statement& stmt, int column) {
    QDateTime value = stmt.dateTime(column);
    return value.isValid() ? std::optional(std::move(value)) : std::nullopt;
}

// The columns of kListAllCardsSql and of the other reads of card rows.
enum CardColumn { kRowid, kId, kTitle, kContent, kCreatedAt, kUpdatedAt };

}  // namespace

const char* const AllCardsReader::kListAllCardsSql =
    "SELECT rowid, id, title, content, created_at, updated_at FROM meta_card_rows "
    "ORDER BY updated_at DESC, rowid DESC";

// Counts the rows first to size the lists once, looks each row's id up in a CardPositions built
// from `previous`, and for a card found there reuses the earlier id text and, when the stored
// bytes are equal, the earlier body.
QList<MetaCard> AllCardsReader::listMetaCardsWithoutRelations(IdSequence* ids,
                                                              const QList<MetaCard>* previous,
                                                              std::vector<qint64>* rowids) {
    sql::StatementLease stmt(m_db.connection(), kListAllCardsSql);
    QList<MetaCard> cards;
    {
        // Room for every card at once: growing a list of this many cards step by step costs
        // more than counting them first.
        sql::StatementLease count(m_db.connection(), "SELECT count(*) FROM meta_card_rows");
        if (count->step()) {
            cards.reserve(qsizetype(count->int64(0)));
        }
    }
    if (ids) {
        ids->reserve(size_t(cards.capacity()));
    }
    if (rowids) {
        rowids->reserve(size_t(cards.capacity()));
    }
    std::optional<CardPositions> before;
    // An empty or absent previous list builds no positions, so every row takes the branch that
    // copies all columns.
    if (previous && !previous->isEmpty()) {
        before.emplace(*previous);
    }
    int rows = 0;
    while (stmt->step()) {
        // A Cancelled thrown here leaves `cards` partly filled; listAllCards catches it only to
        // wait for its helper, then rethrows.
        checkCancel(m_cancel, rows);
        const std::string_view id = stmt->utf8(kId);
        if (ids) {
            ids->add(id);
        }
        if (rowids) {
            rowids->push_back(stmt->int64(kRowid));
        }
        // Made in place from the columns id, title, content, created_at and updated_at, as
        // metaCardFromRow makes it from a row; the body is kept in its stored UTF-8.
        const qint32 at = before ? before->find(id) : -1;
        // Positions come from a CardPositions made from *previous, so `at` indexes that same list.
        if (at >= 0) {
            const MetaCard& earlier = (*previous)[at];
            const std::string_view body = stmt->utf8(kContent);
            const QByteArray& earlierBody = earlier.content.utf8();
            // The bodies are compared as raw UTF-8 bytes, so no text is decoded just to find that
            // it is unchanged.
            const bool sameBody =
                std::string_view(earlierBody.constData(), size_t(earlierBody.size())) == body;
            cards.emplaceBack(
                earlier.id, stmt->text(kTitle),
                sameBody ? earlier.content : Utf8Text::fromUtf8(stmt->utf8Bytes(kContent)),
                timeAt(*stmt, kCreatedAt), timeAt(*stmt, kUpdatedAt));
        } else {
            cards.emplaceBack(stmt->text(kId), stmt->text(kTitle),
                              Utf8Text::fromUtf8(stmt->utf8Bytes(kContent)),
                              timeAt(*stmt, kCreatedAt), timeAt(*stmt, kUpdatedAt));
        }
    }
    cards.squeeze();  // kept for as long as the cards live: no spare room left
    return cards;
}

// The orders are those of the link tables' unique indexes, which these reads scan.
const char* const AllCardsReader::kListAllMetaCardTagRowsSql =
    "SELECT meta_card_tag_rows.meta_card_id, tag_rows.name FROM meta_card_tag_rows "
    "INNER JOIN tag_rows ON tag_rows.id = meta_card_tag_rows.tag_id "
    "ORDER BY meta_card_tag_rows.meta_card_id, meta_card_tag_rows.tag_id";

const char* const AllCardsReader::kListAllEdgeRowsSql =
    "SELECT meta_card_id, parent_meta_card_id FROM edge_rows "
    "ORDER BY meta_card_id, parent_meta_card_id";

const char* const AllCardsReader::kListAllReferenceRowsSql =
    "SELECT meta_card_id, reference_meta_card_id FROM reference_rows "
    "ORDER BY meta_card_id, reference_meta_card_id";

namespace {

// `number(id)`: the card's position, or -1 to leave the link out.
template <class Number>
std::vector<CardLinkAt> readLinks(sql::Statement& stmt, Number number,
                                  const std::atomic<bool>* cancel) {
    std::vector<CardLinkAt> links;
    int rows = 0;
    while (stmt.step()) {
        checkCancel(cancel, rows);
        // The second id is looked up only when the first one was kept, so a dropped link costs a
        // single lookup.
        const qint32 card = number(stmt.utf8(0));
        const qint32 other = card < 0 ? -1 : number(stmt.utf8(1));
        if (other >= 0) {
            links.push_back({card, other});
        }
    }
    return links;
}

template <class Number>
CardTagLinks readTagLinks(sql::Connection& connection, Number number,
                          const std::atomic<bool>* cancel = nullptr) {
    sql::StatementLease stmt(connection, AllCardsReader::kListAllMetaCardTagRowsSql);
    // A few hundred names spread over many links: each name is decoded once.
    std::unordered_map<std::string, qint32, TextHash, std::equal_to<>> names;
    CardTagLinks result;
    int rows = 0;
    while (stmt->step()) {
        checkCancel(cancel, rows);
        const qint32 card = number(stmt->utf8(0));
        if (card < 0) {
            continue;
        }
        const std::string_view name = stmt->utf8(1);
        auto it = names.find(name);
        if (it == names.end()) {
            // A new name's number is its index in result.names, appended on the next line; the
            // first distinct name gets 0, the next 1, and every link holds such an index.
            it = names.emplace(std::string(name), qint32(result.names.size())).first;
            result.names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        result.links.push_back({card, it->second});
    }
    return result;
}

template <class Number>
std::vector<CardLinkAt> readEdgeLinks(sql::Connection& connection, Number number,
                                      const std::atomic<bool>* cancel = nullptr) {
    sql::StatementLease stmt(connection, AllCardsReader::kListAllEdgeRowsSql);
    return readLinks(*stmt, number, cancel);
}

template <class Number>
std::vector<CardLinkAt> readReferenceLinks(sql::Connection& connection, Number number,
                                           const std::atomic<bool>* cancel = nullptr) {
    sql::StatementLease stmt(connection, AllCardsReader::kListAllReferenceRowsSql);
    return readLinks(*stmt, number, cancel);
}

// The lambda holds `cards` by reference, so the CardPositions must outlive the read that uses it,
// as it does in the callers below.
auto positionIn(const CardPositions& cards) {
    return [&cards](std::string_view id) { return cards.find(id); };
}

// Every link, with the cards numbered in the order their ids first come (the positions of the
// cards are not known yet).
struct NumberedLinks {
    IdNumbers numbers;
    CardTagLinks tags;
    std::vector<CardLinkAt> edges;
    std::vector<CardLinkAt> references;
};

NumberedLinks readNumberedLinks(sql::Connection& connection, const std::atomic<bool>* cancel) {
    NumberedLinks result;
    // Each id seen for the first time gets the next number, so the three reads share one numbering
    // without knowing any list position.
    auto number = [&numbers = result.numbers](std::string_view id) { return numbers.numberOf(id); };
    result.tags = readTagLinks(connection, number, cancel);
    result.edges = readEdgeLinks(connection, number, cancel);
    result.references = readReferenceLinks(connection, number, cancel);
    return result;
}

// The links with card numbers turned into positions in `cards`; links of a card that is not
// there are left out, keeping the order of the others (as reading by position does).
AllCardsReader::AllCardLinks placeLinks(NumberedLinks numbered, const CardPositions& cards) {
    const IdSequence& ids = numbered.numbers.ids();
    // position[n] is the list index of the card numbered n, or -1 when its id was not among the
    // cards read.
    std::vector<qint32> position(ids.size());
    for (qint32 n = 0; n < qint32(ids.size()); ++n) {
        position[size_t(n)] = cards.find(ids.at(n));
    }
    auto place = [&position](std::vector<CardLinkAt>& links, bool otherIsCard) {
        // One pass both renumbers and filters, keeping the order of the surviving links. Tag links
        // keep `other` as it is, since it indexes the tag names, not cards. Example: numbers 0 =
        // "b", 1 = "a", and only "a" listed at 0, so position is {-1, 0} and an edge {0, 1}
        // becomes card -1 and is erased.
        std::erase_if(links, [&](CardLinkAt& link) {
            link.card = position[size_t(link.card)];
            if (otherIsCard && link.card >= 0) {
                link.other = position[size_t(link.other)];
            }
            return link.card < 0 || link.other < 0;
        });
    };
    place(numbered.tags.links, false);
    place(numbered.edges, true);
    place(numbered.references, true);
    return AllCardsReader::AllCardLinks{.tags = std::move(numbered.tags),
                                        .edges = std::move(numbered.edges),
                                        .references = std::move(numbered.references)};
}

}  // namespace

CardTagLinks AllCardsReader::listAllMetaCardTagLinks(const CardPositions& cards) {
    return readTagLinks(m_db.connection(), positionIn(cards));
}

std::vector<CardLinkAt> AllCardsReader::listAllEdgeLinks(const CardPositions& cards) {
    return readEdgeLinks(m_db.connection(), positionIn(cards));
}

std::vector<CardLinkAt> AllCardsReader::listAllReferenceLinks(const CardPositions& cards) {
    return readReferenceLinks(m_db.connection(), positionIn(cards));
}

AllCardsReader::AllCardLinks AllCardsReader::listAllCardLinks(const CardPositions& cards) {
    return AllCardLinks{.tags = listAllMetaCardTagLinks(cards),
                        .edges = listAllEdgeLinks(cards),
                        .references = listAllReferenceLinks(cards)};
}

// Returns empty when either the database object or the connection is in a transaction, for names
// beginning with ':' (such as SQLite's :memory:) or with a "file:" URI, and for any path that is
// not an existing regular file.
QString AllCardsReader::fileForSecondConnection(MyDatabase& database) {
    sql::Connection& connection = database.connection();
    // Opened (its schema created or upgraded) before a second connection reads the file.
    connection.handle();
    const QString path = connection.path();
    if (database.isInTransaction() || connection.inTransaction() || path.startsWith(u':') ||
        path.startsWith(QLatin1StringView("file:")) || !QFileInfo(path).isFile()) {
        return {};
    }
    return path;
}

AllCardsReader::AllCards AllCardsReader::listAllCards(const QList<MetaCard>* previous) {
    // The second connection sees only committed rows, and an in-memory or temporary database
    // is another database for it: then the links are left to the caller.
    std::unique_ptr<sql::Connection> reader;
    // Declared after `reader`, so it is destroyed first: a future from std::async waits in its
    // destructor for its task, which still uses that connection.
    std::future<std::optional<NumberedLinks>> alongside;
    const QString path = fileForSecondConnection(m_db);
    if (!path.isEmpty()) {
        reader = sql::Connection::readOnly(path);
        // Every exception from the task, Cancelled included, becomes an empty result; readAllCards
        // then checks the flag itself or reads the links on the main connection.
        alongside = std::async(std::launch::async, [reader = reader.get(), cancel = m_cancel] {
            try {
                return std::optional(readNumberedLinks(*reader, cancel));
            } catch (...) {
                return std::optional<NumberedLinks>();  // read by the caller instead
            }
        });
    }
    AllCards result;
    IdSequence ids;
    try {
        // Ids are collected only when the task runs, since placeLinks alone needs them.
        result.cards = listMetaCardsWithoutRelations(alongside.valid() ? &ids : nullptr, previous,
                                                     &result.rowids);
    } catch (...) {
        // The task is finished before the exception leaves, because it reads through `reader`,
        // which is destroyed on the way out.
        if (alongside.valid()) {
            alongside.wait();
        }
        throw;
    }
    if (alongside.valid()) {
        // An empty result leaves result.links unset, which tells readAllCards to read the links
        // itself.
        if (std::optional<NumberedLinks> links = alongside.get()) {
            // The ids are in statement order, so the positions found through them are indexes into
            // result.cards.
            result.links = placeLinks(std::move(*links), CardPositions(std::move(ids)));
        }
    }
    return result;
}

AllCardsReader::AllCards AllCardsReader::readAllCards(const QList<MetaCard>* previous) {
    AllCards all = listAllCards(previous);
    // Checked here as well because the helper task turns a Cancelled into an empty result instead
    // of passing it on.
    if (m_cancel && m_cancel->load()) {
        throw Cancelled();
    }
    if (!all.links) {
        // The fallback read places links by position directly, through CardPositions built from
        // the cards just read.
        all.links = listAllCardLinks(CardPositions(all.cards));
    }
    MetaCardRepository::supplyRelations(all.cards, all.links->tags, all.links->edges,
                                        all.links->references);
    // The links are already spread into the cards' relations, so they are released rather than
    // returned twice.
    all.links.reset();
    return all;
}

AllCardsReader::AllCards AllCardsReader::readAllCardsOf(const QString& path,
                                                        const std::atomic<bool>* cancel) {
    // The database and its reader are local, so the connection opened here is used only by the
    // calling thread and closes on return.
    MyDatabase database(sql::Connection::readOnly(path));
    AllCardsReader reader(database);
    reader.setCancel(cancel);
    return reader.readAllCards();
}

// ---- Parts of the list ---------------------------------------------------------------------

QHash<QString, AllCardsReader::StoredCard> AllCardsReader::readCardRows(const QStringList& ids) {
    QHash<QString, StoredCard> found;
    // An empty request returns before any statement is prepared.
    if (ids.isEmpty()) {
        return found;
    }
    const rows::ListParameter list(m_db.connection(), ids, 1);
    sql::Statement stmt = m_db.connection().prepare(
        "SELECT rowid, id, title, content, created_at, updated_at FROM meta_card_rows "
        "WHERE id IN (" +
        list.sql() + ")");
    list.bind(stmt);
    found.reserve(ids.size());
    while (stmt.step()) {
        // Ids with no row are simply absent from the result, and an id given twice yields one
        // entry.
        const QString id = stmt.text(kId);
        found.insert(
            id, StoredCard{.rowid = stmt.int64(kRowid),
                           .card = MetaCard(id, stmt.text(kTitle),
                                            Utf8Text::fromUtf8(stmt.utf8Bytes(kContent)),
                                            timeAt(stmt, kCreatedAt), timeAt(stmt, kUpdatedAt))});
    }
    return found;
}

namespace {

// The short forms of one read: one per card, shared by every list that names it.
class ShortForms {
public:
    // Cards named with the same title append copies of one stored reference; a different title
    // replaces the stored entry, so later lists get the new title while lists already filled keep
    // their copies.
    const MetaCardReference& of(const QString& id, const QString& title) {
        auto it = m_forms.find(id);
        if (it == m_forms.end() || it->title() != title) {
            it = m_forms.insert(id, MetaCardReference(id, title));
        }
        return *it;
    }

private:
    QHash<QString, MetaCardReference> m_forms;
};

}  // namespace

QHash<QString, AllCardsReader::Relations> AllCardsReader::readRelations(const QStringList& ids) {
    QHash<QString, Relations> relations;
    if (ids.isEmpty()) {
        return relations;
    }
    // The link query matches a row by either end, so each end is checked against this set before a
    // relation is recorded for it.
    const QSet<QString> wanted(ids.begin(), ids.end());
    sql::Connection& connection = m_db.connection();
    const rows::ListParameter list(connection, ids, 1);
    const QByteArray in = "(" + list.sql() + ")";
    // Collected as plain lists first: a relation list is made once, at its size.
    struct Collected {
        QStringList tags;
        QList<MetaCardReference> from, to, references, referenced;
    };
    QHash<QString, Collected> collected;
    {
        sql::Statement stmt = connection.prepare(
            "SELECT meta_card_tag_rows.meta_card_id, tag_rows.name FROM meta_card_tag_rows "
            "INNER JOIN tag_rows ON tag_rows.id = meta_card_tag_rows.tag_id WHERE "
            "meta_card_tag_rows.meta_card_id IN " +
            in + " ORDER BY meta_card_tag_rows.meta_card_id, meta_card_tag_rows.tag_id");
        list.bind(stmt);
        while (stmt.step()) {
            // Rows come ordered by card and tag id, so each card's tags are appended in tag-id
            // order.
            collected[stmt.text(0)].tags.append(stmt.text(1));
        }
    }
    ShortForms forms;
    // Parent links (child, then parent) and references (referring card, then the card it
    // refers to), each with both cards' ids and titles, in the order of the two ids.
    auto readLinks = [&](const char* table, const char* other,
                         QList<MetaCardReference> Collected::*forward,
                         QList<MetaCardReference> Collected::*backward) {
        const QByteArray t(table);
        const QByteArray o(other);
        // The inner joins drop a link whose other card no longer exists and supply both titles.
        // Rows are ordered by the two ids, so a card's forward list follows the other ids and its
        // backward list follows the referring ids.
        sql::Statement stmt =
            connection.prepare("SELECT a.id, a.title, b.id, b.title FROM " + t +
                               " INNER JOIN meta_card_rows a ON a.id = " + t +
                               ".meta_card_id INNER JOIN meta_card_rows b ON b.id = " + t + "." +
                               o + " WHERE " + t + ".meta_card_id IN " + in + " OR " + t + "." + o +
                               " IN " + in + " ORDER BY " + t + ".meta_card_id, " + t + "." + o);
        list.bind(stmt);
        while (stmt.step()) {
            const QString a = stmt.text(0);
            const QString b = stmt.text(2);
            // A link between two requested cards is recorded on both sides, forward for one and
            // backward for the other.
            if (wanted.contains(a)) {
                (collected[a].*forward).append(forms.of(b, stmt.text(3)));
            }
            if (wanted.contains(b)) {
                (collected[b].*backward).append(forms.of(a, stmt.text(1)));
            }
        }
    };
    readLinks("edge_rows", "parent_meta_card_id", &Collected::from, &Collected::to);
    readLinks("reference_rows", "reference_meta_card_id", &Collected::references,
              &Collected::referenced);

    // Only cards that exist have relations; a card without links has empty ones.
    for (const QString& id :
         rows::listTexts(connection, "SELECT id FROM meta_card_rows WHERE id IN ", ids)) {
        // Only ids that still exist get relations; collected[id] gives a card with no links empty
        // lists.
        Collected& c = collected[id];
        relations.insert(id, Relations{.tags = std::move(c.tags),
                                       .from = CardLinks(c.from),
                                       .to = CardLinks(c.to),
                                       .references = CardLinks(c.references),
                                       .referenced = CardLinks(c.referenced)});
    }
    return relations;
}

AllCardsReader::AllCards AllCardsReader::readFirstCards(qsizetype count) {
    AllCards first;
    // The same ordered query with a LIMIT, so the first cards are exactly the leading part of the
    // full list; a count of 0 reads no rows, and readRelations then returns at once.
    sql::Statement stmt = m_db.connection().prepare(QByteArray(kListAllCardsSql) + " LIMIT ?1");
    stmt.bind(1, qint64(count));
    QStringList ids;
    while (stmt.step()) {
        first.rowids.push_back(stmt.int64(kRowid));
        MetaCard& card = first.cards.emplaceBack(
            stmt.text(kId), stmt.text(kTitle), Utf8Text::fromUtf8(stmt.utf8Bytes(kContent)),
            timeAt(stmt, kCreatedAt), timeAt(stmt, kUpdatedAt));
        ids.append(card.id);
    }
    QHash<QString, Relations> relations = readRelations(ids);
    for (MetaCard& card : first.cards) {
        const auto it = relations.find(card.id);
        if (it != relations.end()) {
            std::move(it.value()).giveTo(card);
        }
    }
    return first;
}
