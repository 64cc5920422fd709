#pragma once

#include "model/MetaCard.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One card as a Markdown file of the export archive: its file name, its text and its time.
class CardToMarkdown {
public:
    // Titles longer than this many UTF-16 code units are cut in file names.
    static constexpr qsizetype kTitleLength = 240;

    // The file name: the title's first 240 code units with every "/" as ":", then "..." when the
    // title was longer, then ".md". A cut never splits a character written as two code units:
    // its first half is left out with the rest.
    static QString title(const MetaCard& card);

    // The text, its lines joined by line feeds: "# " and the title, "* id: " and the id, then
    // "* tags: ", "* parents: " and "* children: " with those names for the lists that are not
    // empty, an empty line, and the body as it is.
    static QString content(const MetaCard& card);
    // The same text as UTF-8 (the body is copied without decoding).
    static QByteArray contentUtf8(const MetaCard& card);

    // Each name in double square brackets, joined by ", ".
    static QString referenceCards(const QStringList& names);

    // The file's time: the card's update time, else its creation time, in whole seconds; none
    // when the card has neither.
    static std::optional<QDateTime> time(const MetaCard& card);
};
