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

    // The longest file name, in UTF-8 bytes, that common file systems accept.
    static constexpr qsizetype kNameBytes = 255;

    // The file name: the title's first 240 code units with every "/" as ":", then "..." when the
    // title was longer, then ".md". A cut never splits a character written as two code units,
    // and a name that would still be longer than 255 UTF-8 bytes (a long title in Chinese) is
    // cut further, so that every name can be extracted.
    static QString title(const MetaCard& card);
    // The same rule with another ending than ".md" (" (2).md" for a second entry of a name).
    static QString fileName(const QString& title, const QString& ending);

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
