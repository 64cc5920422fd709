#pragma once

#include <QString>

// Where two versions of a text differ: they share `head` code units at their start and `tail`
// at their end (not overlapping); between them, `removed` units of the old text stand where the
// new one has its own. Found a block at a time: bodies are long and edits small.
struct TextDiff {
    qsizetype head = 0;
    qsizetype tail = 0;

    static TextDiff between(const QString& before, const QString& after);

    qsizetype removedFrom(const QString& before) const { return before.size() - head - tail; }
    // The new text's own part.
    QString insertedOf(const QString& after) const {
        return after.mid(head, after.size() - head - tail);
    }
};
