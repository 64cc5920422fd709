/*
 * Cuts each line of a text that holds an occurrence of a lower-cased search word into alternating
 * plain and hit pieces, with a line-break piece between hit lines.
 */
#include "search/HitLines.h"

#include "search/WordPattern.h"

std::optional<QList<HitPiece>> findHitLines(const QStringList& words, const QString& text) {
    QStringList lowered;
    lowered.reserve(words.size());
    for (const QString& word : words) {
        lowered.append(word.toLower());
    }
    const WordPattern pattern(lowered);
    QList<HitPiece> pieces;
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QList<WordPattern::Occurrence> found = pattern.occurrences(line);
        if (found.isEmpty()) {
            continue;
        }
        // Each plain slice starts where the previous occurrence ended: "ab cd" with "cd" found at
        // 3 gives "ab ", "cd", then an empty tail.
        qsizetype end = 0;
        for (const WordPattern::Occurrence& occurrence : found) {
            pieces.append({0, line.sliced(end, occurrence.start - end).toString()});
            pieces.append({1, line.sliced(occurrence.start, occurrence.length).toString()});
            end = occurrence.start + occurrence.length;
        }
        pieces.append({0, line.sliced(end).toString()});
        pieces.append({0, QStringLiteral("\n")});
    }
    if (pieces.isEmpty()) {
        return std::nullopt;
    }
    // Drops the line break added after the last hit line, so the pieces never end with "\n".
    pieces.removeLast();
    return pieces;
}
