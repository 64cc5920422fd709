#pragma once

#include "store/Rows.h"

#include <QString>
#include <QStringList>

#include <vector>

// Result shapes of the database reads besides the plain row forms, each with its columns in
// the order its statements select them (read as the row forms are).

struct MetaCardTitleRow {  // a card's id and title
    QString id;
    QString title;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        visit(rows::Column{"id"}, r.id);
        visit(rows::Column{"title"}, r.title);
    }
};

struct TagNameRow {  // a tag's id and name
    QString id;
    QString name;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        visit(rows::Column{"id"}, r.id);
        visit(rows::Column{"name"}, r.name);
    }
};

struct TagCountRow {  // how many cards carry a tag
    QString tagId;
    qint64 count = 0;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        visit(rows::Column{"tag_id"}, r.tagId);
        visit(rows::Column{"count"}, r.count);
    }
};

struct ProjectCountRow {  // how many cards a project holds
    QString projectId;
    qint64 count = 0;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        visit(rows::Column{"project_id"}, r.projectId);
        visit(rows::Column{"count"}, r.count);
    }
};

struct MetaCardTagJoinRow {  // a tag link with the tag it points to
    MetaCardTagRow metaCardTag;
    TagRow tag;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        MetaCardTagRow::columns(r.metaCardTag, visit);
        TagRow::columns(r.tag, visit);
    }
};

// A link between two cards of a list, by their positions in it: a parent link (the child,
// then the parent) or a reference (the card whose body refers, then the card it refers to).
struct CardLinkAt {
    qint32 card = 0;
    qint32 other = 0;
};

// The tag links of a list of cards: for each link the card's position in the list and the
// index of the tag's name in `names` (each name once).
struct CardTagLinks {
    QStringList names;
    std::vector<CardLinkAt> links;  // `other` indexes `names`
};

// A parent link with both cards: child.id, child.title, parent.id, parent.title.
struct EdgeJoinRow {
    QString childId;
    QString childTitle;
    QString parentId;
    QString parentTitle;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        visit(rows::Column{"child.id"}, r.childId);
        visit(rows::Column{"child.title"}, r.childTitle);
        visit(rows::Column{"parent.id"}, r.parentId);
        visit(rows::Column{"parent.title"}, r.parentTitle);
    }
};

// A reference with both cards: `referenced` is the card whose body holds the reference
// (reference_rows.meta_card_id), `reference` the card it refers to.
struct ReferenceJoinRow {
    QString referencedId;
    QString referencedTitle;
    QString referenceId;
    QString referenceTitle;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        visit(rows::Column{"referenced.id"}, r.referencedId);
        visit(rows::Column{"referenced.title"}, r.referencedTitle);
        visit(rows::Column{"reference.id"}, r.referenceId);
        visit(rows::Column{"reference.title"}, r.referenceTitle);
    }
};
