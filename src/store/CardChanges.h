#pragma once

#include "store/Tables.h"

#include <QSet>
#include <QString>
#include <QStringList>

// What writes did to the cards, by card id, as far as the writers know it: the list of all
// cards reads again only these, instead of the whole collection, and the trash only the trash
// rows named.
struct CardChanges {
    QSet<QString> rows;   // card rows inserted, updated or deleted
    QSet<QString> tags;   // cards whose tag links (or a tag's name) changed
    QSet<QString> links;  // cards whose own parent links or references were rewritten
    // A write on the card tables that named no cards (or the file changed as a whole): every
    // card is read again.
    bool unknown = false;
    QSet<QString> trash;  // trash rows inserted, updated or deleted, by card id
    // A write on the trash that named no rows: the whole trash is read again.
    bool allTrash = false;

    // The tables the cards of the list of all cards are read from.
    static Tables cardTables() {
        return Table::MetaCardRows | Table::TagRows | Table::MetaCardTagRows | Table::EdgeRows |
               Table::ReferenceRows;
    }

    static CardChanges everything() {
        CardChanges changes;
        changes.unknown = true;
        changes.allTrash = true;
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
    static CardChanges ofTrash(const QStringList& ids) {
        CardChanges changes;
        changes.trash = QSet<QString>(ids.begin(), ids.end());
        return changes;
    }

    bool isEmpty() const {
        return !unknown && rows.isEmpty() && tags.isEmpty() && links.isEmpty() && !allTrash &&
               trash.isEmpty();
    }
    // The cards named for the card tables.
    qsizetype size() const { return rows.size() + tags.size() + links.size(); }

    // What of these changes concerns `tables`: a write on other tables changes none of it,
    // whatever it says.
    CardChanges of(Tables tables) const {
        CardChanges kept;
        if (tables & cardTables()) {
            kept.rows = rows;
            kept.tags = tags;
            kept.links = links;
            kept.unknown = unknown;
        }
        if (tables & Table::MetaCardTrashRows) {
            kept.trash = trash;
            kept.allTrash = allTrash;
        }
        return kept;
    }

    void merge(const CardChanges& other) {
        if (unknown || other.unknown) {
            // The ids no longer matter.
            unknown = true;
            rows.clear();
            tags.clear();
            links.clear();
        } else {
            rows.unite(other.rows);
            tags.unite(other.tags);
            links.unite(other.links);
        }
        if (allTrash || other.allTrash) {
            allTrash = true;
            trash.clear();
        } else {
            trash.unite(other.trash);
        }
    }
};
