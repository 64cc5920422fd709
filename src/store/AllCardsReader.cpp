#include "store/AllCardsReader.h"

#include "store/CardTables.h"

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
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

QList<MetaCard> AllCardsReader::listMetaCardsWithoutRelations(IdSequence* ids,
                                                              const QList<MetaCard>* previous) {
    sql::StatementLease stmt(m_db.connection(), CardTables::kListMetaCardsSql);
    QList<MetaCard> cards;
    {
        // Room for every card at once: growing a list of this many cards step by step costs
        // more than counting them first.
        sql::StatementLease count(m_db.connection(), "SELECT count(*) FROM meta_card_rows");
        if (count->step()) {
            cards.reserve(qsizetype(count->int64(0)));
        }
    }
    auto time = [&stmt](int column) -> std::optional<QDateTime> {
        QDateTime value = stmt->dateTime(column);
        return value.isValid() ? std::optional(std::move(value)) : std::nullopt;
    };
    if (ids) {
        ids->reserve(size_t(cards.capacity()));
    }
    std::optional<CardPositions> before;
    if (previous && !previous->isEmpty()) {
        before.emplace(*previous);
    }
    while (stmt->step()) {
        const std::string_view id = stmt->utf8(0);
        if (ids) {
            ids->add(id);
        }
        // Made in place from the columns id, title, content, created_at and updated_at, as
        // metaCardFromRow makes it from a row; the body is kept in its stored UTF-8.
        const qint32 at = before ? before->find(id) : -1;
        if (at >= 0) {
            const MetaCard& earlier = (*previous)[at];
            const std::string_view body = stmt->utf8(2);
            const QByteArray& earlierBody = earlier.content.utf8();
            const bool sameBody =
                std::string_view(earlierBody.constData(), size_t(earlierBody.size())) == body;
            cards.emplaceBack(earlier.id, stmt->text(1),
                              sameBody ? earlier.content : Utf8Text::fromUtf8(stmt->utf8Bytes(2)),
                              time(3), time(4));
        } else {
            cards.emplaceBack(stmt->text(0), stmt->text(1), Utf8Text::fromUtf8(stmt->utf8Bytes(2)),
                              time(3), time(4));
        }
    }
    cards.squeeze();  // kept for as long as the cards live: no spare room left
    return cards;
}

const char* const AllCardsReader::kListAllMetaCardTagRowsSql =
    "SELECT meta_card_tag_rows.meta_card_id, tag_rows.name FROM meta_card_tag_rows "
    "INNER JOIN tag_rows ON tag_rows.id = meta_card_tag_rows.tag_id";

const char* const AllCardsReader::kListAllEdgeRowsSql =
    "SELECT meta_card_id, parent_meta_card_id FROM edge_rows";

const char* const AllCardsReader::kListAllReferenceRowsSql =
    "SELECT meta_card_id, reference_meta_card_id FROM reference_rows";

namespace {

// `number(id)`: the card's position, or -1 to leave the link out.
template <class Number>
std::vector<CardLinkAt> readLinks(sql::Statement& stmt, Number number) {
    std::vector<CardLinkAt> links;
    while (stmt.step()) {
        const qint32 card = number(stmt.utf8(0));
        const qint32 other = card < 0 ? -1 : number(stmt.utf8(1));
        if (other >= 0) {
            links.push_back({card, other});
        }
    }
    return links;
}

template <class Number>
CardTagLinks readTagLinks(sql::Connection& connection, Number number) {
    sql::StatementLease stmt(connection, AllCardsReader::kListAllMetaCardTagRowsSql);
    // A few hundred names spread over many links: each name is decoded once.
    std::unordered_map<std::string, qint32, TextHash, std::equal_to<>> names;
    CardTagLinks result;
    while (stmt->step()) {
        const qint32 card = number(stmt->utf8(0));
        if (card < 0) {
            continue;
        }
        const std::string_view name = stmt->utf8(1);
        auto it = names.find(name);
        if (it == names.end()) {
            it = names.emplace(std::string(name), qint32(result.names.size())).first;
            result.names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        result.links.push_back({card, it->second});
    }
    return result;
}

template <class Number>
std::vector<CardLinkAt> readEdgeLinks(sql::Connection& connection, Number number) {
    sql::StatementLease stmt(connection, AllCardsReader::kListAllEdgeRowsSql);
    return readLinks(*stmt, number);
}

template <class Number>
std::vector<CardLinkAt> readReferenceLinks(sql::Connection& connection, Number number) {
    sql::StatementLease stmt(connection, AllCardsReader::kListAllReferenceRowsSql);
    return readLinks(*stmt, number);
}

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

NumberedLinks readNumberedLinks(sql::Connection& connection) {
    NumberedLinks result;
    auto number = [&numbers = result.numbers](std::string_view id) { return numbers.numberOf(id); };
    result.tags = readTagLinks(connection, number);
    result.edges = readEdgeLinks(connection, number);
    result.references = readReferenceLinks(connection, number);
    return result;
}

// The links with card numbers turned into positions in `cards`; links of a card that is not
// there are left out, keeping the order of the others (as reading by position does).
AllCardsReader::AllCardLinks placeLinks(NumberedLinks numbered, const CardPositions& cards) {
    const IdSequence& ids = numbered.numbers.ids();
    std::vector<qint32> position(ids.size());
    for (qint32 n = 0; n < qint32(ids.size()); ++n) {
        position[size_t(n)] = cards.find(ids.at(n));
    }
    auto place = [&position](std::vector<CardLinkAt>& links, bool otherIsCard) {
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

AllCardsReader::AllCards AllCardsReader::listAllCards(const QList<MetaCard>* previous) {
    sql::Connection& connection = m_db.connection();
    // The second connection sees only committed rows, and an in-memory or temporary database
    // is another database for it: then the links are left to the caller.
    std::unique_ptr<sql::Connection> reader;
    std::future<std::optional<NumberedLinks>> alongside;
    // Opened (its schema created or upgraded) before the second connection reads the file.
    connection.handle();
    const QString path = connection.path();
    if (!m_db.isInTransaction() && !connection.inTransaction() && !path.startsWith(u':') &&
        !path.startsWith(QLatin1StringView("file:")) && QFileInfo(path).isFile()) {
        reader = sql::Connection::readOnly(path);
        alongside = std::async(std::launch::async, [reader = reader.get()] {
            try {
                return std::optional(readNumberedLinks(*reader));
            } catch (...) {
                return std::optional<NumberedLinks>();  // read by the caller instead
            }
        });
    }
    AllCards result;
    IdSequence ids;
    try {
        result.cards = listMetaCardsWithoutRelations(alongside.valid() ? &ids : nullptr, previous);
    } catch (...) {
        if (alongside.valid()) {
            alongside.wait();
        }
        throw;
    }
    if (alongside.valid()) {
        if (std::optional<NumberedLinks> links = alongside.get()) {
            result.links = placeLinks(std::move(*links), CardPositions(std::move(ids)));
        }
    }
    return result;
}

Subscription AllCardsReader::watchListAllCards(MyDatabase::Sink<AllCards> sink,
                                               std::function<QList<MetaCard>()> previous) {
    return m_db.watch<AllCards>(
        Table::MetaCardRows,
        [db = &m_db, previous = std::move(previous)] {
            const QList<MetaCard> before = previous ? previous() : QList<MetaCard>();
            return AllCardsReader(*db).listAllCards(&before);
        },
        std::move(sink));
}
