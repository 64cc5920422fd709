#pragma once

#include "model/MetaCard.h"

#include <QList>
#include <QString>

// What the card view tells about one card: its information lines and the texts it copies.
namespace CardInfo {

struct Line {
    QString label;  // a key of the translation table, e.g. "Words: "
    QString value;
};

// Words, chars, links, backlinks, parents, children, created at, updated at, in that order.
QList<Line> lines(const MetaCard& card);

// "2024-03-05 14:07:09" (local time); empty for no time.
QString fullTime(const OptionalTime& time);

// "# " + title + "\n\n" + body: the card as Markdown.
QString markdown(const MetaCard& card);

// The card's link: "cardloom://cards?id=" followed by the id.
QString cardUrl(const QString& id);
// A tag's link: "cardloom://tags?id=" followed by the tag's id.
QString tagUrl(const QString& id);

}  // namespace CardInfo
