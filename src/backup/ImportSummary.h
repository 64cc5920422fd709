#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What one Markdown import did, for the summary the user reads at the end.
struct ImportSummary {
    // A file that gave no card, and why (an English key of the translation table).
    struct Skipped {
        QString path;
        QString reason;
        QString detail;  // the limit, or the system's message
        // The reason, then ": " and the detail when there is one.
        QString text() const;
    };
    // A title the import changed: a clash amended, or a long title cut.
    struct Retitled {
        QString path;
        QString from;
        QString to;
    };
    // "[[Title|shown text]]" links written as "[[Title]]" in one file.
    struct Aliases {
        QString path;
        int count = 0;
    };

    int filesRead = 0;  // every file looked at, Markdown or not
    int cardsCreated = 0;
    QList<Skipped> skipped;
    QList<Retitled> amended;
    QList<Retitled> cut;
    QList<Aliases> aliases;
    // Titles referred to with [[...]] that no card has: left as text, or given a card of their
    // own when the import was asked to (then counted in `cardsCreated` too).
    QStringList dangling;
    bool danglingCreated = false;

    int aliasCount() const;
    // The summary as lines of text, in English (what the command line prints):
    // "files read: N", "cards created: N", then, when there are any, "skipped: N", "amended
    // titles: N", "cut titles: N", "rewritten aliases: N" and "missing references: N" (or "cards
    // made for missing references: N"), each followed by one line per item, indented by two
    // blanks: "path: reason", "path: old -> new", "path: 600 characters cut to 512",
    // "path: count", "[[title]]".
    QString toText() const;
};
