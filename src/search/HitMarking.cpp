/*
 * Turns a card text or tag name into marked runs for a search result. A query with several words
 * goes through findHitLines and keeps the hit lines. A single word is found ignoring case, and its
 * text is shown on one line from a short lead-in before the match. Text without any match falls
 * back to a plain single line capped at 600 characters.
 */
#include "search/HitMarking.h"

#include "search/CaseFold.h"
#include "search/HitLines.h"
#include "search/SearchEngine.h"

#include <algorithm>

namespace HitMarking {

namespace {

// Characters kept before a card match, or before a match close to the end of the text, or before a
// tag match.
constexpr qsizetype kCardLeadIn = 20;
constexpr qsizetype kShortRestLeadIn = 40;
constexpr qsizetype kTagLeadIn = 15;
// A one-line text is cut here: no window shows more of a line.
constexpr qsizetype kMaxLineLength = 600;

// The first occurrence of `needle` in `text`, ignoring case as the search does.
qsizetype findIgnoringCase(const QString& text, const QString& needle) {
    return CaseFold::fold(text).indexOf(CaseFold::fold(needle));
}

// The fallback when nothing matches: line breaks become spaces and the text is cut to
// kMaxLineLength, all in one plain run.
Marked oneLine(QString text) {
    text.replace(u'\n', u' ');
    return {{{text.left(kMaxLineLength), Run::plain}}, false};
}

}  // namespace

Marked markCardText(const QString& query, const QString& text) {
    if (SearchEngine::isMultiQuery(query)) {
        const auto lines = findHitLines(SearchEngine::splitWords(query), text);
        if (!lines) {
            // No line holds a word, so the text is shown unmarked on one line.
            return oneLine(text);
        }
        Marked marked{{}, true};
        for (const HitPiece& piece : *lines) {
            marked.runs.append({piece.text, piece.flag == 1 ? Run::hit : Run::plain});
        }
        return marked;
    }
    // A single word has only its surrounding whitespace trimmed, so an inner tab stays part of the
    // word.
    const QString word = SearchEngine::trimmed(query).toString();
    QString line = text;
    line.replace(u'\n', u' ');
    const qsizetype start = findIgnoringCase(line, word);
    if (start < 0) {
        return oneLine(line);
    }
    const qsizetype end = start + word.size();
    const qsizetype restLength = line.size() - end;
    // Shows more before the match when little follows it. In a 100-character line with a
    // 5-character match at 90, the rest is 5, so the lead-in is 35 and the window starts at 55.
    const qsizetype leadIn = restLength < kCardLeadIn ? kShortRestLeadIn - restLength : kCardLeadIn;
    const qsizetype from = std::max<qsizetype>(0, start - leadIn);
    return {{{line.sliced(from, start - from), Run::plain},
             {line.sliced(start, word.size()), Run::hit},
             {line.sliced(end).left(kMaxLineLength), Run::plain}},
            false};
}

Marked markTag(const QString& query, const QString& name) {
    // The query is searched as given, without trimming.
    const qsizetype start = findIgnoringCase(name, query);
    if (start < 0) {
        return {{{name, Run::plain}}, false};
    }
    const qsizetype from = std::max<qsizetype>(0, start - kTagLeadIn);
    return {{{QStringLiteral("# "), Run::tagSign},
             {name.sliced(from, start - from), Run::plain},
             {name.sliced(start, query.size()), Run::hit},
             {name.sliced(start + query.size()), Run::plain}},
            false};
}

}  // namespace HitMarking
