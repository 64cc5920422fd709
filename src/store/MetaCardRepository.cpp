/*
 * Reads cards with all their relations from the card and tag tables, writes a card and its links
 * back, and keeps the editor's drafts as compact JSON in DraftStorage. Relations reach a card in
 * one of two ways. assemble groups join rows by card id in a hash. supplyRelations groups
 * position-indexed links over every card, sharing tag lists and short reference forms. Watches
 * keep their state in a shared_ptr owned by the returned Subscription, and their callbacks hold
 * only weak pointers to it. Writing a card first stores its row, then rewrites title references,
 * then replaces its tag, parent and reference links; callers supply the transaction.
 */
#include "store/MetaCardRepository.h"

#include "model/JsonFormatError.h"
#include "shell/Logger.h"
#include "store/AllCardsReader.h"
#include "store/CardTables.h"
#include "store/DraftStorage.h"
#include "store/MyDatabase.h"
#include "store/RowForms.h"
#include "store/TagTables.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <exception>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

QStringList idsOf(const QList<MetaCardRow>& rows) {
    QStringList ids;
    ids.reserve(rows.size());
    for (const MetaCardRow& row : rows) {
        ids.append(row.id);
    }
    return ids;
}

// Only id and title are filled; every other field keeps its default.
QList<MetaCard> shortCards(const QList<MetaCardTitleRow>& rows) {
    QList<MetaCard> cards;
    cards.reserve(rows.size());
    for (const MetaCardTitleRow& row : rows) {
        cards.append(MetaCard{.id = row.id, .title = row.title});
    }
    return cards;
}

// The tags of `rows` with their counts from `counts` (by tag id; 0 when absent).
QList<Tag> tagsOf(const QList<TagRow>& rows, const QHash<QString, qint64>& counts) {
    QList<Tag> tags;
    tags.reserve(rows.size());
    for (const TagRow& row : rows) {
        tags.append(tagFromRow(row, counts.value(row.id, 0)));
    }
    return tags;
}

// Every tag's card count by tag id (tags without cards left out).
QHash<QString, qint64> countsOfTags(MyDatabase& database) {
    QHash<QString, qint64> counts;
    for (const TagCountRow& count : TagTables(database).listTagWithMetaCardCounts()) {
        counts.insert(count.tagId, count.count);
    }
    return counts;
}

}  // namespace

MetaCardRepository::MetaCardRepository(MyDatabase& database, DraftStorage& drafts)
    : m_database(database), m_cards(database), m_tags(database), m_drafts(drafts) {}

QList<MetaCard> MetaCardRepository::assemble(const QList<MetaCardRow>& rows,
                                             const QList<MetaCardTagJoinRow>& tags,
                                             const QList<EdgeJoinRow>& edges,
                                             const QList<ReferenceJoinRow>& references) {
    // Both ends of every edge and reference get an entry, so ids outside `rows` can appear here.
    // They are simply never read in the final loop.
    QHash<QString, AllCardsReader::Relations> byId;
    byId.reserve(rows.size());
    for (const MetaCardTagJoinRow& row : tags) {
        byId[row.metaCardTag.metaCardId].tags.append(row.tag.name);
    }
    for (const EdgeJoinRow& row : edges) {
        // An edge row P→C puts P in C's `from` list and C in P's `to` list; each join row feeds
        // both of its ends.
        byId[row.childId].from.append(MetaCardReference(row.parentId, row.parentTitle));
        byId[row.parentId].to.append(MetaCardReference(row.childId, row.childTitle));
    }
    for (const ReferenceJoinRow& row : references) {
        // The card `referencedId` lists `referenceId` among its references, and `referenceId`
        // lists `referencedId` as referenced, the same pairing read both ways.
        byId[row.referencedId].references.append(
            MetaCardReference(row.referenceId, row.referenceTitle));
        byId[row.referenceId].referenced.append(
            MetaCardReference(row.referencedId, row.referencedTitle));
    }
    QList<MetaCard> cards;
    cards.reserve(rows.size());
    // Output follows the order of `rows`. A card with no join rows gets no entry in byId and keeps
    // what metaCardFromRow gave it.
    for (const MetaCardRow& row : rows) {
        MetaCard& card = cards.emplace_back(metaCardFromRow(row));
        auto it = byId.find(row.id);
        if (it != byId.end()) {
            // Each id is assembled once, so its lists can be moved out.
            std::move(it.value()).giveTo(card);
        }
    }
    return cards;
}

namespace {

// The links of one relation kind grouped by card, in link order within each card: the other
// ends of card i's links are at(i) (a compressed sparse row form).
class LinksByCard {
public:
    // A counting sort. The first pass counts the links per key at index key+1, and the prefix sum
    // turns those counts into start offsets. The last pass drops each value into its key's next
    // free slot, so links keep their input order within a card. Example with cards=3 and keys
    // [2,0,2]: counts [0,1,0,2], starts [0,1,1,3], so card 0 owns slot 0 and card 2 owns slots
    // 1–2. Every key must lie in [0, cards).
    template <class Key, class Value>
    LinksByCard(size_t cards, const std::vector<CardLinkAt>& links, Key key, Value value)
        : m_starts(cards + 1, 0), m_others(links.size()) {
        for (const CardLinkAt& link : links) {
            ++m_starts[size_t(key(link)) + 1];
        }
        for (size_t i = 0; i < cards; ++i) {
            m_starts[i + 1] += m_starts[i];
        }
        std::vector<qint32> next(m_starts.begin(), m_starts.end() - 1);
        for (const CardLinkAt& link : links) {
            m_others[size_t(next[size_t(key(link))]++)] = value(link);
        }
    }

    // An empty span for a card without links, since its start equals the next card's start.
    std::span<const qint32> at(size_t card) const {
        return std::span<const qint32>(m_others).subspan(
            size_t(m_starts[card]), size_t(m_starts[card + 1] - m_starts[card]));
    }

private:
    std::vector<qint32> m_starts;
    std::vector<qint32> m_others;
};

// The key and value selectors: swapping them groups the same links by their other end.
qint32 cardOf(const CardLinkAt& link) {
    return link.card;
}

qint32 otherOf(const CardLinkAt& link) {
    return link.other;
}

}  // namespace

namespace {

// Gives a card these relations (its texts and times stay).
void setRelations(MetaCard& card, QStringList tags, CardLinks from, CardLinks referenced,
                  CardLinks references, CardLinks to) {
    card.tags = std::move(tags);
    card.from = std::move(from);
    card.references = std::move(references);
    card.referenced = std::move(referenced);
    card.to = std::move(to);
}

// Room for a list of `size` elements made in one step, so no list of a loaded collection keeps
// spare room.
template <class List>
void reserveExactly(List& list, size_t size) {
    list.reserve(qsizetype(size));
}

// The tag lists of the cards, one list shared by all cards with the same tags in the same
// order (a collection uses a few combinations of tags many times).
class SharedTagLists {
public:
    SharedTagLists(const LinksByCard& byCard, const QStringList& names, size_t cards)
        : m_byCard(byCard), m_names(names) {
        // The smallest power of two that is at least 16 and at least twice the card count, e.g.
        // 100 cards gives 256 with mask 255. Each card adds at most one list, so the table stays
        // at most half full and probing always reaches an empty slot.
        size_t size = 16;
        while (size < cards * 2) {
            size *= 2;
        }
        m_slots.assign(size, -1);
        m_mask = size - 1;
    }

    // The key is the raw bytes of the card's tag-name indices, so two cards share a list only when
    // they carry the same names in the same order. Returning a QStringList copy shares the stored
    // data through Qt's implicit sharing.
    QStringList of(size_t card) {
        const std::span<const qint32> names = m_byCard.at(card);
        if (names.empty()) {
            // Cards without tags never enter the table.
            return {};
        }
        const std::string_view key = bytesOf(names);
        const size_t hash = std::hash<std::string_view>{}(key);
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const qint32 list = m_slots[slot];
            if (list < 0) {
                QStringList tags;
                reserveExactly(tags, names.size());
                for (const qint32 name : names) {
                    tags.append(m_names[name]);
                }
                // Records which card first produced this list, so later lookups can compare
                // against that card's bytes without storing a copy of the key.
                m_slots[slot] = qint32(m_lists.size());
                m_lists.push_back(tags);
                m_firstCard.push_back(qint32(card));
                return tags;
            }
            // A hash collision between different keys fails this comparison and probing moves on
            // to the next slot.
            if (bytesOf(m_byCard.at(size_t(m_firstCard[size_t(list)]))) == key) {
                return m_lists[size_t(list)];
            }
        }
    }

private:
    // Views the int32 array as bytes for hashing and comparison; it is not text.
    static std::string_view bytesOf(std::span<const qint32> names) {
        return {reinterpret_cast<const char*>(names.data()), names.size_bytes()};
    }

    // Both references must outlive this object. In relationsByPosition they are locals declared
    // before it.
    const LinksByCard& m_byCard;
    const QStringList& m_names;
    std::vector<qint32> m_slots;  // open addressing: an index into m_lists, or -1
    size_t m_mask = 0;
    std::vector<QStringList> m_lists;
    std::vector<qint32> m_firstCard;  // a card with each list
};

// Each list is filled at once, in the order of the links. Short cards share the id and title
// texts of `rows`. `put(i, tags, from, referenced, references, to)` receives the relations of
// the card at position i.
template <class Source, class Put>
void relationsByPosition(const QList<Source>& rows, const CardTagLinks& tags,
                         const std::vector<CardLinkAt>& edges,
                         const std::vector<CardLinkAt>& references, Put put) {
    const size_t count = size_t(rows.size());
    // Each relation kind is grouped twice from the same links. Keyed by `card`, an edge's `other`
    // end is a parent; keyed by `other`, the `card` end is a child. References are grouped the
    // same way.
    const LinksByCard tagNames(count, tags.links, cardOf, otherOf);
    const LinksByCard parents(count, edges, cardOf, otherOf);
    const LinksByCard children(count, edges, otherOf, cardOf);
    const LinksByCard referred(count, references, cardOf, otherOf);
    const LinksByCard referring(count, references, otherOf, cardOf);
    // One short form per linked card, shared by every list it appears in.
    std::vector<MetaCardReference> shortForms(count);
    // Builds a card's short form only on first use, then appends that one value to every list
    // naming the card. All positions must be below `count`.
    auto shortCards = [&rows, &shortForms](std::span<const qint32> positions) {
        CardLinks cards;
        if (!positions.empty()) {
            reserveExactly(cards, positions.size());
            for (const qint32 i : positions) {
                MetaCardReference& shortForm = shortForms[size_t(i)];
                if (shortForm.isNull()) {
                    shortForm = MetaCardReference(rows[i].id, rows[i].title);
                }
                cards.append(shortForm);
            }
        }
        return cards;
    };
    SharedTagLists tagLists(tagNames, tags.names, count);
    // The argument order matches setRelations: parents become `from`, referring cards become
    // `referenced`, referred cards become `references`, and children become `to`.
    for (size_t i = 0; i < count; ++i) {
        put(qsizetype(i), tagLists.of(i), shortCards(parents.at(i)), shortCards(referring.at(i)),
            shortCards(referred.at(i)), shortCards(children.at(i)));
    }
}

}  // namespace

void MetaCardRepository::supplyRelations(QList<MetaCard>& cards, const CardTagLinks& tags,
                                         const std::vector<CardLinkAt>& edges,
                                         const std::vector<CardLinkAt>& references) {
    MetaCard* card = cards.data();  // detached first when shared
    // The same list is both the source and the target. Short forms read only id and title, while
    // setRelations writes only relations, so filling card i never changes what later cards read.
    relationsByPosition(std::as_const(cards), tags, edges, references,
                        [card](qsizetype i, QStringList cardTags, CardLinks from,
                               CardLinks referenced, CardLinks cardReferences, CardLinks to) {
                            setRelations(card[i], std::move(cardTags), std::move(from),
                                         std::move(referenced), std::move(cardReferences),
                                         std::move(to));
                        });
}

// ---- Reading cards -----------------------------------------------------------------------

namespace {

// The state of a card list assembled from three link reads (tags, edges, references), each a
// watch whose latest result is kept until all three are there.

// Stops the link reads of an earlier list and forgets their results.
template <class State>
void dropLinkReads(State& s) {
    // The results are cleared as well, so produce waits for all three reads of the new list
    // instead of mixing in results from the old one.
    s.tagsWatch.cancel();
    s.edgesWatch.cancel();
    s.referencesWatch.cancel();
    s.tags.reset();
    s.edges.reset();
    s.references.reset();
}

// A sink that keeps a link read's result in `field` and assembles when all are there.
template <class State, class Field>
auto keepIn(std::weak_ptr<State> weak, Field State::*field) {
    // The weak pointer keeps the link watches, which the state itself owns, from keeping that
    // state alive. A result that arrives after the state is gone is dropped.
    return [weak = std::move(weak), field](auto result) {
        if (const auto s = weak.lock()) {
            (*s).*field = std::move(result);
            s->produce();
        }
    };
}

}  // namespace

// The Subscription owns the holder and so the keeper; dropping it destroys both. The sink and
// cards are set before the keeper is built, because the keeper refers to holder->cards and the
// holder as its listener. finished ignores its flag and emits on every finish.
Subscription MetaCardRepository::watchListAllMetaCards(CardsSink sink) {
    // The list kept here; every emission hands the sink a copy of it (sharing its cards).
    struct Holder : CardListListener {
        MetaCardMap cards;
        CardsSink sink;
        std::unique_ptr<AllCardsKeeper> keeper;
        void finished(bool) override { sink(cards.cards()); }
    };
    auto holder = std::make_shared<Holder>();
    holder->sink = std::move(sink);
    holder->keeper = std::make_unique<AllCardsKeeper>(m_database, holder->cards, *holder);
    holder->keeper->start();
    return Subscription(std::shared_ptr<void>(holder));
}

std::shared_ptr<AllCardsKeeper> MetaCardRepository::keepAllMetaCards(
    MetaCardMap& cards, CardListListener& listener, AllCardsKeeper::Options options) {
    auto keeper = std::make_shared<AllCardsKeeper>(m_database, cards, listener, options);
    keeper->start();
    return keeper;
}

Subscription MetaCardRepository::convertMetaCardRowsToMetaCards(const RowSource& rowSource,
                                                                CardsSink sink) {
    return convertRows(rowSource, std::move(sink));
}

// Only `state` is owned by the returned Subscription, and it owns all four watches, so dropping
// the Subscription ends every read. The raw database pointer requires the database to outlive the
// Subscription.
Subscription MetaCardRepository::convertRows(const RowSource& rowSource, CardsSink sink) {
    // The latest row list and the latest result of each of its three relation reads; a new
    // row list drops the reads of the previous one.
    struct State {
        CardsSink sink;
        QList<MetaCardRow> rows;
        std::optional<QList<MetaCardTagJoinRow>> tags;
        std::optional<QList<EdgeJoinRow>> edges;
        std::optional<QList<ReferenceJoinRow>> references;
        Subscription tagsWatch;
        Subscription edgesWatch;
        Subscription referencesWatch;
        Subscription rowsWatch;

        // Once all three results are there, any later result of one read re-assembles with the
        // latest of the other two, so the sink can be called several times for one row list.
        void produce() {
            if (tags && edges && references) {
                sink(assemble(rows, *tags, *edges, *references));
            }
        }
    };
    auto state = std::make_shared<State>();
    state->sink = std::move(sink);
    std::weak_ptr<State> weak = state;
    MyDatabase* database = &m_database;

    state->rowsWatch = rowSource([weak, database](QList<MetaCardRow> rows) {
        const std::shared_ptr<State> s = weak.lock();
        if (!s) {
            return;
        }
        dropLinkReads(*s);
        s->rows = std::move(rows);
        auto onTags = keepIn(weak, &State::tags);
        auto onEdges = keepIn(weak, &State::edges);
        auto onReferences = keepIn(weak, &State::references);
        // Taken after the move, from the rows now stored in the state.
        const QStringList ids = idsOf(s->rows);
        s->tagsWatch =
            TagTables(*database).watchListMetaCardTagRowsByCardIds(ids, std::move(onTags));
        CardTables cards(*database);
        s->edgesWatch = cards.watchListEdgeRowsWithCardByCardIds(ids, false, std::move(onEdges));
        s->referencesWatch =
            cards.watchListReferenceRowsWithCardByCardIds(ids, false, std::move(onReferences));
    });
    return Subscription(std::shared_ptr<void>(state));
}

Subscription MetaCardRepository::watchRetrieveMetaCardById(const QString& id,
                                                           std::function<void(MetaCard)> sink) {
    // The callback captures `this`, so the repository must outlive the Subscription. The relation
    // reads run synchronously inside each callback.
    return m_cards.watchRetrieveMetaCardRowById(
        id, [this, sink = std::move(sink)](std::optional<MetaCardRow> row) {
            if (row) {
                sink(supplyRowToMetaCard(*row));
            }
        });
}

std::optional<MetaCard> MetaCardRepository::retrieveMetaCardById(const QString& id) {
    const std::optional<MetaCardRow> row = m_cards.retrieveMetaCardRowById(id);
    if (!row) {
        return std::nullopt;
    }
    return supplyRowToMetaCard(*row);
}

MetaCard MetaCardRepository::retrieveMetaCardByTitle(const QString& title) {
    const std::optional<MetaCardRow> row = m_cards.retrieveMetaCardRowByTitle(title);
    if (!row) {
        throw StoreError(QStringLiteral("No card has the title ") + title);
    }
    return supplyRowToMetaCard(*row);
}

// Three list reads for a single id. assemble returns one card per row, so first() always exists.
MetaCard MetaCardRepository::supplyRowToMetaCard(const MetaCardRow& row) {
    const QStringList ids{row.id};
    const auto tags = m_tags.listMetaCardTagRowsByCardIds(ids);
    const auto edges = m_cards.listEdgeRowsWithCardByCardIds(ids, true);
    const auto references = m_cards.listReferenceRowsWithCardByCardIds(ids, true);
    return assemble({row}, tags, edges, references).first();
}

QList<MetaCard> MetaCardRepository::listMetaCardsByTitles(const QStringList& titles) {
    // Returns without a query.
    if (titles.isEmpty()) {
        return {};
    }
    return shortCards(m_cards.listMetaCardsByTitles(titles));
}

QList<MetaCard> MetaCardRepository::listMetaCardsByFuzzyName(const QString& name,
                                                             const QStringList& excludeIds) {
    return shortCards(m_cards.listMetaCardsByFuzzyName(u'%' + name + u'%', excludeIds));
}

QList<MetaCard> MetaCardRepository::listMetaCardsByTag(const QString& tagName,
                                                       const QList<MetaCard>& cards) {
    // Cards of `cards` are kept in their own order, duplicates included, when their id is tagged.
    QSet<QString> tagged;
    for (const MetaCardTagRow& row : m_tags.listMetaCardTagsByTag(tagName)) {
        tagged.insert(row.metaCardId);
    }
    QList<MetaCard> out;
    for (const MetaCard& card : cards) {
        if (tagged.contains(card.id)) {
            out.append(card);
        }
    }
    return out;
}

bool MetaCardRepository::hasDuplicatedTitle(const QString& title, const QString& id) {
    return m_cards.hasDuplicatedTitle(title, id);
}

// ---- Tags --------------------------------------------------------------------------------

Subscription MetaCardRepository::watchListTagWithCounts(std::function<void(QList<Tag>)> sink) {
    MyDatabase* database = &m_database;
    // Counts are read afresh whenever the tag-row watch fires; they are not watched themselves.
    return m_tags.watchListTagRows([database, sink = std::move(sink)](QList<TagRow> rows) {
        sink(tagsOf(rows, countsOfTags(*database)));
    });
}

Subscription MetaCardRepository::watchListTags(std::function<void(QList<Tag>)> sink) {
    return m_tags.watchListTagRows(
        [sink = std::move(sink)](QList<TagRow> rows) { sink(tagsOf(rows, {})); });
}

QHash<QString, qint64> MetaCardRepository::listTagMetaCardCounts() {
    return countsOfTags(m_database);
}

QStringList MetaCardRepository::listTagNamesByFuzzyName(const QString& name,
                                                        const QStringList& excludeNames) {
    QStringList names;
    for (const TagNameRow& row : m_tags.listTagsByFuzzyName(u'%' + name + u'%', excludeNames)) {
        names.append(row.name);
    }
    return names;
}

std::optional<QString> MetaCardRepository::retrieveTagById(const QString& id) {
    if (const auto row = m_tags.retrieveTagRowById(id)) {
        return row->name;
    }
    return std::nullopt;
}

std::optional<QString> MetaCardRepository::retrieveTagIdByName(const QString& name) {
    if (const auto row = m_tags.retrieveTagByName(name)) {
        return row->id;
    }
    return std::nullopt;
}

void MetaCardRepository::touchTagRow(const QString& name) {
    m_tags.updateTagRowUpdatedAt(name, QDateTime::currentDateTime());
}

void MetaCardRepository::updateNameOfTagRow(const QString& name, const QString& newName) {
    // Only std::exception is caught; the failure is logged and not rethrown, so an enclosing
    // transaction carries on.
    try {
        m_tags.updateTagRowName(name, newName, QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("updateNameOfTagRow failed"),
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("newName"), newName},
                      {QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

// ---- Writing cards -----------------------------------------------------------------------

void MetaCardRepository::createOrUpdateMetaCard(const MetaCard& card) {
    logger.info([&] { return QStringLiteral("createOrUpdateMetaCard ") + card.toString(); });
    MetaCard stored = card;
    // No title is found for a new card, so nothing is rewritten.
    const std::optional<QString> oldTitle = m_cards.retrieveTitleOfMetaCardRow(card.id);
    if (oldTitle && *oldTitle != card.title) {
        logger.info([&] {
            return QStringLiteral("update referenced title from [[") + *oldTitle +
                   QStringLiteral("]] to [[") + card.title + QStringLiteral("]] of ") + card.id;
        });
        // Example: renaming "A" to "B" replaces every "[[A]]" with "[[B]]", both in the cards that
        // refer to this one and, through `stored`, in its own content.
        const QString oldReference = QStringLiteral("[[") + *oldTitle + QStringLiteral("]]");
        const QString newReference = QStringLiteral("[[") + card.title + QStringLiteral("]]");
        m_cards.updateReferencedMetaCardsByChangedTitle(oldReference, newReference, card.id);
        // A card that refers to itself.
        stored.content = stored.content.toString().replace(oldReference, newReference);
    }
    m_cards.createOrUpdateMetaCardRow(toMetaCardRow(stored));

    QList<TagRowValues> tagRows;
    tagRows.reserve(card.tags.size());
    for (const QString& name : card.tags) {
        tagRows.append({.name = name});
    }
    // Tag rows are created before the lookup so that every name has an id to link to.
    m_tags.batchCreateOrUpdateTagRow(tagRows);
    QHash<QString, QString> tagIds;
    if (!card.tags.isEmpty()) {
        for (const TagRow& row : m_tags.listTagsByName(card.tags)) {
            tagIds.insert(row.name, row.id);
        }
    }
    // Links are replaced, not merged: the old tag links are removed before the new ones are
    // inserted.
    m_tags.deleteTagsOfMetaCard(card.id);
    QList<MetaCardTagRowValues> links;
    links.reserve(card.tags.size());
    for (const QString& name : card.tags) {
        links.append({.metaCardId = card.id, .tagId = tagIds.value(name)});
    }
    m_tags.batchCreateOrUpdateMetaCardTagRow(links);

    // Only `from` and `references` are stored. A card's `to` and `referenced` lists come from
    // other cards' links, as assemble builds them.
    m_cards.deleteParentsOfMetaCard(card.id);
    QList<EdgeRowValues> edges;
    edges.reserve(card.from.size());
    for (const MetaCardReference& parent : card.from) {
        edges.append({.metaCardId = card.id, .parentMetaCardId = parent.id()});
    }
    m_cards.batchCreateOrUpdateEdgeRow(edges);

    m_cards.deleteReferencesOfMetaCard(card.id);
    QList<ReferenceRowValues> references;
    references.reserve(card.references.size());
    for (const MetaCardReference& referred : card.references) {
        references.append({.metaCardId = card.id, .referenceMetaCardId = referred.id()});
    }
    m_cards.batchCreateOrUpdateReferenceRow(references);
}

void MetaCardRepository::touchMetaCardRow(const QString& id) {
    m_cards.updateMetaCardRowUpdatedAt(id, QDateTime::currentDateTime().addSecs(-5));
}

void MetaCardRepository::deleteMetaCardById(const QString& id) {
    logger.info([&] { return QStringLiteral("Delete metaCard: ") + id; });
    // Joins a running transaction if there is one. Otherwise the four deletes commit together or
    // roll back together.
    m_database.transaction([&] {
        m_cards.deleteMetaCardRowById(id);
        m_tags.deleteTagsOfMetaCard(id);
        m_cards.deleteParentsOfMetaCard(id);
        m_cards.deleteReferencesOfMetaCard(id);
    });
}

// ---- Drafts ------------------------------------------------------------------------------

void MetaCardRepository::saveToStorage(const MetaCard& card, bool isAdd) {
    QJsonObject json = card.toJson();
    // Only edit drafts carry a save time in ms since 1970. Each kind has one slot, so saving
    // replaces the previous draft of that kind.
    if (!isAdd) {
        json.insert(kCacheTimestampKey, QDateTime::currentMSecsSinceEpoch());
    }
    m_drafts.setValue(isAdd ? kAddedMetaCardKey : kEditedMetaCardKey,
                      QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

void MetaCardRepository::removeFromStorage(const QString& id, bool isAdd) {
    const QString key = isAdd ? kAddedMetaCardKey : kEditedMetaCardKey;
    const QVariant value = m_drafts.value(key);
    if (!value.isValid() || value.isNull()) {
        return;
    }
    const QJsonObject json = QJsonDocument::fromJson(value.toString().toUtf8()).object();
    // A stored draft of a different card is left in place.
    if (json.value(QStringLiteral("id")).toString() == id) {
        m_drafts.remove(key);
    }
}

std::optional<MetaCard> MetaCardRepository::loadFromStorage(qint64 cardUpdatedAt, bool isAdd) {
    const QVariant value = m_drafts.value(isAdd ? kAddedMetaCardKey : kEditedMetaCardKey);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject json = document.object();
    bool stale = false;
    if (!isAdd) {
        const QJsonValue timestamp = json.value(kCacheTimestampKey);
        // A missing or non-number timestamp counts as -1, so such a draft is stale for any
        // non-negative cardUpdatedAt. Example: a draft saved at 1000 for a card updated at 1500 is
        // stale; at equal times it is kept. Add drafts are never stale.
        stale = (timestamp.isDouble() ? timestamp.toInteger(-1) : -1) < cardUpdatedAt;
    }
    logger.info([&] {
        return QStringLiteral("loadFromStorage json ") + text + QStringLiteral(" cardUpdatedAt: ") +
               QString::number(cardUpdatedAt) + QStringLiteral(" isAdd: ") +
               (isAdd ? QStringLiteral("true") : QStringLiteral("false")) + u' ' +
               (stale ? QStringLiteral("true") : QStringLiteral("false"));
    });
    // A document that is not an object yields nothing.
    if (stale || !document.isObject()) {
        return std::nullopt;
    }
    try {
        return MetaCard::fromJson(json);
    } catch (const JsonFormatError&) {
        return std::nullopt;  // an unreadable draft is no draft
    }
}
