/*
 * Converts between stored row forms and model objects. Reading turns invalid stored times into
 * empty optionals. Writing stamps updatedAt with the current time and stores the card body as its
 * toString text. Trash rows also store the tags as a compact JSON array, and project rows store
 * the tree through treeText, which projectFromRow reads back with readTree.
 */
#include "store/RowForms.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// An invalid QDateTime becomes an empty OptionalTime, so the model never carries an invalid time.
OptionalTime storedTime(const QDateTime& time) {
    return time.isValid() ? OptionalTime(time) : OptionalTime();
}

// Shared by live and trash rows, which are both read through the same five fields.
template <class Row>
MetaCard cardOf(const Row& row) {
    return MetaCard{.id = row.id,
                    .title = row.title,
                    .content = row.content,
                    .createdAt = storedTime(row.createdAt),
                    .updatedAt = storedTime(row.updatedAt)};
}

}  // namespace

MetaCard metaCardFromRow(const MetaCardRow& row) {
    return cardOf(row);
}

MetaCard metaCardFromTrashRow(const MetaCardTrashRow& row, QStringList tags) {
    MetaCard card = cardOf(row);
    card.tags = std::move(tags);
    return card;
}

namespace {

// The columns a card and its trash row share: id, title, body, createdAt when the card has
// one, updatedAt = now.
template <class Values>
Values valuesOf(const MetaCard& card) {
    Values values;
    values.id = card.id;
    values.title = card.title;
    values.content = card.content.toString();
    values.createdAt = card.createdAt;
    // Each conversion stamps the current time, so the stored updated time is when the row was
    // built, not the model's value. createdAt is kept as given.
    values.updatedAt = QDateTime::currentDateTime();
    return values;
}

}  // namespace

MetaCardRowValues toMetaCardRow(const MetaCard& card) {
    return valuesOf<MetaCardRowValues>(card);
}

MetaCardTrashRowValues toDeletedMetaCardRow(const MetaCard& card) {
    MetaCardTrashRowValues values = valuesOf<MetaCardTrashRowValues>(card);
    // With no tags, values.tags keeps its default. Tags {"a", "b"} are stored as ["a","b"].
    if (!card.tags.isEmpty()) {
        values.tags = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(card.tags)).toJson(QJsonDocument::Compact));
    }
    return values;
}

Tag tagFromRow(const TagRow& row, qint64 count) {
    return Tag{.id = row.id,
               .name = row.name,
               .count = count,
               .createdAt = row.createdAt,
               .updatedAt = row.updatedAt};
}

// `count` comes from the caller; retrieveProjectById passes 0.
Project projectFromRow(const ProjectRow& row, qint64 count) {
    Project project{.id = row.id,
                    .name = row.name,
                    .count = count,
                    .createdAt = row.createdAt,
                    .updatedAt = row.updatedAt};
    // The tree is rebuilt from the row's text by the project's readTree.
    project.tree = project.readTree(row.tree);
    return project;
}

ProjectRowValues toProjectRow(const Project& project) {
    return ProjectRowValues{.id = project.id,
                            .name = project.name,
                            .tree = project.treeText(),
                            .createdAt = project.createdAt,
                            .updatedAt = QDateTime::currentDateTime()};
}

MetaCardProject metaCardProjectFromRow(const MetaCardProjectRow& row) {
    return MetaCardProject{
        .metaCardId = row.metaCardId,
        .projectId = row.projectId,
        .usedAt = row.usedAt.isValid() ? std::optional(row.usedAt) : std::nullopt};
}

MetaCardProjectRowValues toMetaCardProjectRow(const MetaCardProject& membership) {
    // Only the two ids are set; the other fields keep the defaults of MetaCardProjectRowValues.
    return MetaCardProjectRowValues{.metaCardId = membership.metaCardId,
                                    .projectId = membership.projectId};
}
