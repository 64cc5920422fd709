#pragma once

#include "model/Rows.h"

#include <QString>
#include <QStringList>

#include <vector>

// Result shapes of the database reads besides the plain row forms.

struct MetaCardTitleRow {  // a card's id and title
    QString id;
    QString title;
};

struct TagNameRow {  // a tag's id and name
    QString id;
    QString name;
};

struct TagCountRow {  // how many cards carry a tag
    QString tagId;
    qint64 count = 0;
};

struct ProjectCountRow {  // how many cards a project holds
    QString projectId;
    qint64 count = 0;
};

struct MetaCardTagJoinRow {  // a tag link with the tag it points to
    MetaCardTagRow metaCardTag;
    TagRow tag;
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
};

// A reference with both cards: `referenced` is the card whose body holds the reference
// (reference_rows.meta_card_id), `reference` the card it refers to.
struct ReferenceJoinRow {
    QString referencedId;
    QString referencedTitle;
    QString referenceId;
    QString referenceTitle;
};
