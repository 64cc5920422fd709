#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A piece of a text cut at the occurrences of search words: an occurrence (flag 1) or the text
// between occurrences (flag 0, possibly empty), or the line break (flag 0, "\n") that ends a
// hit line.
struct HitPiece {
    int flag = 0;
    QString text;
    friend bool operator==(const HitPiece&, const HitPiece&) = default;
};

// The lines of `text` (split at "\n") that hold an occurrence of the words (lower-cased, then
// matched as WordPattern matches), each cut into pieces at its occurrences, with a line-break
// piece between lines. None when no line holds an occurrence.
std::optional<QList<HitPiece>> findHitLines(const QStringList& words, const QString& text);
