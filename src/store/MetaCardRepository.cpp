#include "store/MetaCardRepository.h"

#include "model/JsonFormatError.h"
#include "shell/Logger.h"
#include "store/DraftStorage.h"
#include "store/MyDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <exception>
#include <memory>
#include <vector>

namespace {

MetaCard shortCard(const QString& id, const QString& title) {
    return MetaCard{.id = id, .title = title};
}

QStringList idsOf(const QList<MetaCardRow>& rows) {
    QStringList ids;
    ids.reserve(rows.size());
    for (const MetaCardRow& row : rows) {
        ids.append(row.id);
    }
    return ids;
}

QList<MetaCard> shortCards(const QList<MetaCardTitleRow>& rows) {
    QList<MetaCard> cards;
    cards.reserve(rows.size());
    for (const MetaCardTitleRow& row : rows) {
        cards.append(shortCard(row.id, row.title));
    }
    return cards;
}

}  // namespace

MetaCardRepository::MetaCardRepository(MyDatabase& database, DraftStorage& drafts)
    : m_database(database), m_drafts(drafts) {}

QList<MetaCard> MetaCardRepository::assemble(const QList<MetaCardRow>& rows,
                                             const QList<MetaCardTagJoinRow>& tags,
                                             const QList<EdgeJoinRow>& edges,
                                             const QList<ReferenceJoinRow>& references) {
    struct Relations {
        QStringList tags;
        QList<MetaCard> from;
        QList<MetaCard> to;
        QList<MetaCard> references;
        QList<MetaCard> referenced;
    };
    QHash<QString, Relations> byId;
    byId.reserve(rows.size());
    for (const MetaCardTagJoinRow& row : tags) {
        byId[row.metaCardTag.metaCardId].tags.append(row.tag.name);
    }
    for (const EdgeJoinRow& row : edges) {
        byId[row.childId].from.append(shortCard(row.parentId, row.parentTitle));
        byId[row.parentId].to.append(shortCard(row.childId, row.childTitle));
    }
    for (const ReferenceJoinRow& row : references) {
        byId[row.referencedId].references.append(shortCard(row.referenceId, row.referenceTitle));
        byId[row.referenceId].referenced.append(shortCard(row.referencedId, row.referencedTitle));
    }
    QList<MetaCard> cards;
    cards.reserve(rows.size());
    for (const MetaCardRow& row : rows) {
        auto it = byId.find(row.id);
        if (it == byId.end()) {
            cards.append(MetaCard::fromRow(row, {}, {}, {}, {}, {}));
        } else {
            // Each id is assembled once, so its lists can be moved out.
            Relations& r = it.value();
            cards.append(MetaCard::fromRow(row, std::move(r.from), std::move(r.referenced),
                                           std::move(r.references), std::move(r.tags),
                                           std::move(r.to)));
        }
    }
    return cards;
}

QList<MetaCard> MetaCardRepository::assembleEveryCard(const QList<MetaCardRow>& rows,
                                                      const QList<MetaCardTagNameRow>& tags,
                                                      const QList<CardLinkRow>& edges,
                                                      const QList<CardLinkRow>& references) {
    // Cards by position in `rows`; a link is kept only when both its cards are there, as an
    // inner join with the card table keeps it. Short cards share the rows' id and title texts.
    QHash<QString, qsizetype> indexOf;
    indexOf.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        indexOf.insert(rows[i].id, i);
    }
    auto find = [&indexOf](const QString& id) {
        const auto it = indexOf.constFind(id);
        return it == indexOf.cend() ? qsizetype(-1) : it.value();
    };
    auto shortAt = [&rows](qsizetype i) { return shortCard(rows[i].id, rows[i].title); };

    struct Relations {
        QStringList tags;
        QList<MetaCard> from;
        QList<MetaCard> to;
        QList<MetaCard> references;
        QList<MetaCard> referenced;
    };
    std::vector<Relations> relations(size_t(rows.size()));
    for (const MetaCardTagNameRow& row : tags) {
        if (const qsizetype i = find(row.metaCardId); i >= 0) {
            relations[size_t(i)].tags.append(row.name);
        }
    }
    for (const CardLinkRow& row : edges) {
        const qsizetype child = find(row.metaCardId);
        const qsizetype parent = child < 0 ? -1 : find(row.otherId);
        if (parent >= 0) {
            relations[size_t(child)].from.append(shortAt(parent));
            relations[size_t(parent)].to.append(shortAt(child));
        }
    }
    for (const CardLinkRow& row : references) {
        const qsizetype referring = find(row.metaCardId);
        const qsizetype referred = referring < 0 ? -1 : find(row.otherId);
        if (referred >= 0) {
            relations[size_t(referring)].references.append(shortAt(referred));
            relations[size_t(referred)].referenced.append(shortAt(referring));
        }
    }
    QList<MetaCard> cards;
    cards.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Relations& r = relations[size_t(i)];
        cards.append(MetaCard::fromRow(rows[i], std::move(r.from), std::move(r.referenced),
                                       std::move(r.references), std::move(r.tags),
                                       std::move(r.to)));
    }
    return cards;
}

// ---- Reading cards -----------------------------------------------------------------------

Subscription MetaCardRepository::watchListAllMetaCards(CardsSink sink) {
    MyDatabase* database = &m_database;
    // The rows are every card, so the relation reads need no id filter.
    return convertRows(
        [database](std::function<void(QList<MetaCardRow>)> rows) {
            return database->watchListMetaCards(std::move(rows));
        },
        std::move(sink), true);
}

Subscription MetaCardRepository::convertMetaCardRowsToMetaCards(const RowSource& rowSource,
                                                                CardsSink sink) {
    return convertRows(rowSource, std::move(sink), false);
}

Subscription MetaCardRepository::convertRows(const RowSource& rowSource, CardsSink sink,
                                             bool everyCard) {
    // The latest row list and the latest result of each of its three relation reads; a new
    // row list drops the reads of the previous one.
    struct State {
        CardsSink sink;
        QList<MetaCardRow> rows;
        std::optional<QList<MetaCardTagJoinRow>> tags;
        // For the list of every card, instead of the three above.
        std::optional<QList<MetaCardTagNameRow>> tagNames;
        std::optional<QList<CardLinkRow>> edgeLinks;
        std::optional<QList<CardLinkRow>> referenceLinks;
        std::optional<QList<EdgeJoinRow>> edges;
        std::optional<QList<ReferenceJoinRow>> references;
        Subscription tagsWatch;
        Subscription edgesWatch;
        Subscription referencesWatch;
        Subscription rowsWatch;

        void produce() {
            if (tags && edges && references) {
                sink(assemble(rows, *tags, *edges, *references));
            } else if (tagNames && edgeLinks && referenceLinks) {
                sink(assembleEveryCard(rows, *tagNames, *edgeLinks, *referenceLinks));
            }
        }
    };
    auto state = std::make_shared<State>();
    state->sink = std::move(sink);
    std::weak_ptr<State> weak = state;
    MyDatabase* database = &m_database;

    state->rowsWatch = rowSource([weak, database, everyCard](QList<MetaCardRow> rows) {
        const std::shared_ptr<State> s = weak.lock();
        if (!s) {
            return;
        }
        s->tagsWatch.cancel();
        s->edgesWatch.cancel();
        s->referencesWatch.cancel();
        s->tags.reset();
        s->tagNames.reset();
        s->edgeLinks.reset();
        s->referenceLinks.reset();
        s->edges.reset();
        s->references.reset();
        s->rows = std::move(rows);
        if (everyCard) {
            s->tagsWatch =
                database->watchListAllMetaCardTagRows([weak](QList<MetaCardTagNameRow> result) {
                    if (const auto s = weak.lock()) {
                        s->tagNames = std::move(result);
                        s->produce();
                    }
                });
            s->edgesWatch = database->watchListAllEdgeRows([weak](QList<CardLinkRow> result) {
                if (const auto s = weak.lock()) {
                    s->edgeLinks = std::move(result);
                    s->produce();
                }
            });
            s->referencesWatch =
                database->watchListAllReferenceRows([weak](QList<CardLinkRow> result) {
                    if (const auto s = weak.lock()) {
                        s->referenceLinks = std::move(result);
                        s->produce();
                    }
                });
            return;
        }
        auto onTags = [weak](QList<MetaCardTagJoinRow> result) {
            if (const auto s = weak.lock()) {
                s->tags = std::move(result);
                s->produce();
            }
        };
        auto onEdges = [weak](QList<EdgeJoinRow> result) {
            if (const auto s = weak.lock()) {
                s->edges = std::move(result);
                s->produce();
            }
        };
        auto onReferences = [weak](QList<ReferenceJoinRow> result) {
            if (const auto s = weak.lock()) {
                s->references = std::move(result);
                s->produce();
            }
        };
        const QStringList ids = idsOf(s->rows);
        s->tagsWatch = database->watchListMetaCardTagRowsByCardIds(ids, std::move(onTags));
        s->edgesWatch =
            database->watchListEdgeRowsWithCardByCardIds(ids, false, std::move(onEdges));
        s->referencesWatch =
            database->watchListReferenceRowsWithCardByCardIds(ids, false, std::move(onReferences));
    });
    return Subscription(std::shared_ptr<void>(state));
}

Subscription MetaCardRepository::watchRetrieveMetaCardById(const QString& id,
                                                           std::function<void(MetaCard)> sink) {
    return m_database.watchRetrieveMetaCardRowById(
        id, [this, sink = std::move(sink)](std::optional<MetaCardRow> row) {
            if (row) {
                sink(supplyRowToMetaCard(*row));
            }
        });
}

std::optional<MetaCard> MetaCardRepository::retrieveMetaCardById(const QString& id) {
    const std::optional<MetaCardRow> row = m_database.retrieveMetaCardRowById(id);
    if (!row) {
        return std::nullopt;
    }
    return supplyRowToMetaCard(*row);
}

MetaCard MetaCardRepository::retrieveMetaCardByTitle(const QString& title) {
    const std::optional<MetaCardRow> row = m_database.retrieveMetaCardRowByTitle(title);
    if (!row) {
        throw StoreError(QStringLiteral("No card has the title ") + title);
    }
    return supplyRowToMetaCard(*row);
}

MetaCard MetaCardRepository::supplyRowToMetaCard(const MetaCardRow& row) {
    const QStringList ids{row.id};
    const auto tags = m_database.listMetaCardTagRowsByCardIds(ids);
    const auto edges = m_database.listEdgeRowsWithCardByCardIds(ids, true);
    const auto references = m_database.listReferenceRowsWithCardByCardIds(ids, true);
    return assemble({row}, tags, edges, references).first();
}

QList<MetaCard> MetaCardRepository::listMetaCardsByTitles(const QStringList& titles) {
    if (titles.isEmpty()) {
        return {};
    }
    return shortCards(m_database.listMetaCardsByTitles(titles));
}

QList<MetaCard> MetaCardRepository::listMetaCardsByFuzzyName(const QString& name,
                                                             const QStringList& excludeIds) {
    return shortCards(m_database.listMetaCardsByFuzzyName(u'%' + name + u'%', excludeIds));
}

QList<MetaCard> MetaCardRepository::listMetaCardsByTag(const QString& tagName,
                                                       const QList<MetaCard>& cards) {
    QSet<QString> tagged;
    for (const MetaCardTagRow& row : m_database.listMetaCardTagsByTag(tagName)) {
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
    return m_database.hasDuplicatedTitle(title, id);
}

// ---- Tags --------------------------------------------------------------------------------

Subscription MetaCardRepository::watchListTagWithCounts(std::function<void(QList<Tag>)> sink) {
    MyDatabase* database = &m_database;
    return m_database.watchListTagRows([database, sink = std::move(sink)](QList<TagRow> rows) {
        QHash<QString, qint64> counts;
        for (const TagCountRow& count : database->listTagWithMetaCardCounts()) {
            counts.insert(count.tagId, count.count);
        }
        QList<Tag> tags;
        tags.reserve(rows.size());
        for (const TagRow& row : rows) {
            tags.append(Tag::fromRow(row, counts.value(row.id, 0)));
        }
        sink(std::move(tags));
    });
}

QStringList MetaCardRepository::listTagNamesByFuzzyName(const QString& name,
                                                        const QStringList& excludeNames) {
    QStringList names;
    for (const TagNameRow& row : m_database.listTagsByFuzzyName(u'%' + name + u'%', excludeNames)) {
        names.append(row.name);
    }
    return names;
}

std::optional<QString> MetaCardRepository::retrieveTagById(const QString& id) {
    if (const auto row = m_database.retrieveTagRowById(id)) {
        return row->name;
    }
    return std::nullopt;
}

std::optional<QString> MetaCardRepository::retrieveTagIdByName(const QString& name) {
    if (const auto row = m_database.retrieveTagByName(name)) {
        return row->id;
    }
    return std::nullopt;
}

void MetaCardRepository::touchTagRow(const QString& name) {
    m_database.updateTagRowUpdatedAt(name, QDateTime::currentDateTime());
}

void MetaCardRepository::updateNameOfTagRow(const QString& name, const QString& newName) {
    try {
        m_database.updateTagRowName(name, newName, QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("updateNameOfTagRow failed"),
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("newName"), newName},
                      {QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

// ---- Writing cards -----------------------------------------------------------------------

void MetaCardRepository::createOrUpdateMetaCard(const MetaCard& card) {
    logger.info(QStringLiteral("createOrUpdateMetaCard ") + card.toString());
    MetaCard stored = card;
    const std::optional<QString> oldTitle = m_database.retrieveTitleOfMetaCardRow(card.id);
    if (oldTitle && *oldTitle != card.title) {
        logger.info(QStringLiteral("update referenced title from [[") + *oldTitle +
                    QStringLiteral("]] to [[") + card.title + QStringLiteral("]] of ") + card.id);
        const QString oldReference = QStringLiteral("[[") + *oldTitle + QStringLiteral("]]");
        const QString newReference = QStringLiteral("[[") + card.title + QStringLiteral("]]");
        m_database.updateReferencedMetaCardsByChangedTitle(oldReference, newReference, card.id);
        stored.content.replace(oldReference, newReference);  // a card that refers to itself
    }
    m_database.createOrUpdateMetaCardRow(stored.toMetaCardRow());

    QList<TagRowValues> tagRows;
    tagRows.reserve(card.tags.size());
    for (const QString& name : card.tags) {
        tagRows.append({.name = name});
    }
    m_database.batchCreateOrUpdateTagRow(tagRows);
    QHash<QString, QString> tagIds;
    if (!card.tags.isEmpty()) {
        for (const TagRow& row : m_database.listTagsByName(card.tags)) {
            tagIds.insert(row.name, row.id);
        }
    }
    m_database.deleteTagsOfMetaCard(card.id);
    QList<MetaCardTagRowValues> links;
    links.reserve(card.tags.size());
    for (const QString& name : card.tags) {
        links.append({.metaCardId = card.id, .tagId = tagIds.value(name)});
    }
    m_database.batchCreateOrUpdateMetaCardTagRow(links);

    m_database.deleteParentsOfMetaCard(card.id);
    QList<EdgeRowValues> edges;
    edges.reserve(card.from.size());
    for (const MetaCard& parent : card.from) {
        edges.append({.metaCardId = card.id, .parentMetaCardId = parent.id});
    }
    m_database.batchCreateOrUpdateEdgeRow(edges);

    m_database.deleteReferencesOfMetaCard(card.id);
    QList<ReferenceRowValues> references;
    references.reserve(card.references.size());
    for (const MetaCard& referred : card.references) {
        references.append({.metaCardId = card.id, .referenceMetaCardId = referred.id});
    }
    m_database.batchCreateOrUpdateReferenceRow(references);
}

void MetaCardRepository::touchMetaCardRow(const QString& id) {
    m_database.updateMetaCardRowUpdatedAt(id, QDateTime::currentDateTime().addSecs(-5));
}

void MetaCardRepository::deleteMetaCardById(const QString& id) {
    logger.info(QStringLiteral("Delete metaCard: ") + id);
    m_database.transaction([&] {
        m_database.deleteMetaCardRowById(id);
        m_database.deleteTagsOfMetaCard(id);
        m_database.deleteParentsOfMetaCard(id);
        m_database.deleteReferencesOfMetaCard(id);
    });
}

// ---- Drafts ------------------------------------------------------------------------------

void MetaCardRepository::saveToStorage(const MetaCard& card, bool isAdd) {
    QJsonObject json = card.toJson();
    if (!isAdd) {
        json.insert(kCacheTimestampKey, QDateTime::currentMSecsSinceEpoch());
    }
    m_drafts.setValue(isAdd ? kAddedMetaCardKey : kEditedMetaCardKey,
                      QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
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
        stale = (timestamp.isDouble() ? timestamp.toInteger(-1) : -1) < cardUpdatedAt;
    }
    logger.info(QStringLiteral("loadFromStorage json ") + text +
                QStringLiteral(" cardUpdatedAt: ") + QString::number(cardUpdatedAt) +
                QStringLiteral(" isAdd: ") +
                (isAdd ? QStringLiteral("true") : QStringLiteral("false")) + u' ' +
                (stale ? QStringLiteral("true") : QStringLiteral("false")));
    if (stale || !document.isObject()) {
        return std::nullopt;
    }
    try {
        return MetaCard::fromJson(json);
    } catch (const JsonFormatError&) {
        return std::nullopt;  // an unreadable draft is no draft
    }
}
