#pragma once

#include <QList>
#include <QString>

// How a search result shows where the query matched: its text cut into runs, the matched
// pieces marked.
namespace HitMarking {

struct Run {
    enum Kind { plain, hit, tagSign };
    QString text;
    Kind kind = plain;
    friend bool operator==(const Run&, const Run&) = default;
};

struct Marked {
    QList<Run> runs;
    bool multiLine = false;  // hit lines, shown on as many lines as they need; else one line
};

// A card's title or body for the query as typed. One word (no space after the leading
// whitespace): the text on one line (line breaks as spaces) from a lead-in before the first
// occurrence of the trimmed query, ignoring case, with the occurrence marked. Several words:
// the text's lines that hold an occurrence of a word, the occurrences marked.
Marked markCardText(const QString& query, const QString& text);

// A tag name for the query as typed: "# ", a lead-in of up to 15 characters, the first
// occurrence (ignoring case) and the rest; the plain name when it does not hold the query.
Marked markTag(const QString& query, const QString& name);

}  // namespace HitMarking
