#pragma once

#include "store/Tables.h"

#include <QSet>
#include <QString>
#include <QStringList>

// What writes did to the cards, by card id, as far as the writers know it: the list of all
// cards reads again only these, instead of the whole collection.
struct CardChanges {
    QSet<QString> rows;   // card rows inserted, updated or deleted
    QSet<QString> tags;   // cards whose tag links (or a tag's name) changed
    QSet<QString> links;  // cards whose own parent links or references were rewritten
    // A write on the card tables that named no cards (or the file changed as a whole): every
    // card is read again.
    bool unknown = false;

    // The tables the cards of the list of all cards are read from.
    static Tables cardTables() {
        return Table::MetaCardRows | Table::TagRows | Table::MetaCardTagRows | Table::EdgeRows |
               Table::ReferenceRows;
    }

    static CardChanges everything() {
        CardChanges changes;
        changes.unknown = true;
        return changes;
    }
    static CardChanges ofRows(const QStringList& ids) {
        CardChanges changes;
        changes.rows = QSet<QString>(ids.begin(), ids.end());
        return changes;
    }
    static CardChanges ofTags(const QStringList& ids) {
        CardChanges changes;
        changes.tags = QSet<QString>(ids.begin(), ids.end());
        return changes;
    }
    static CardChanges ofLinks(const QStringList& ids) {
        CardChanges changes;
        changes.links = QSet<QString>(ids.begin(), ids.end());
        return changes;
    }

    bool isEmpty() const { return !unknown && rows.isEmpty() && tags.isEmpty() && links.isEmpty(); }
    qsizetype size() const { return rows.size() + tags.size() + links.size(); }

    void merge(const CardChanges& other) {
        if (unknown || other.unknown) {
            *this = everything();  // the ids no longer matter
            return;
        }
        rows.unite(other.rows);
        tags.unite(other.tags);
        links.unite(other.links);
    }
};
