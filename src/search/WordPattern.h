#pragma once

#include "search/ByteNeedle.h"
#include "search/MatchType.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Search words compiled into one case-insensitive alternation of literal words (see CaseFold
// for how case is ignored). A text is scanned from left to right for occurrences that do not
// overlap; at each position the first word of the list that occurs there is taken, so with the
// words "a" and "ab" the text "ab" holds one occurrence, of "a". The empty word occurs at every
// position that no earlier word claims, and also at the end of the text.
//
// Words equal ignoring case act as one: an occurrence of either removes both from the open
// words of a match.
class WordPattern {
public:
    struct Occurrence {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Occurrence&, const Occurrence&) = default;
    };

    explicit WordPattern(const QStringList& words);

    // The words' match of a card: the title's occurrences remove words first, then the body's.
    MatchType match(QStringView title, QStringView body) const;

    // False when a word holds a lone surrogate, which search bytes cannot stand for: then only
    // the UTF-16 form above gives the exact answer.
    bool matchesSearchBytes() const { return m_bytesExact; }
    // The same match over search bytes (CaseFold::searchBytes) of a title and a body whose
    // UTF-16 texts hold no lone surrogates.
    MatchType matchSearchBytes(const QByteArray& title, const QByteArray& body) const;
    // False when some word that search bytes can stand for occurs neither in the title's nor
    // in the body's search bytes: then the card is a miss, whatever the other words do.
    bool mayMatchSearchBytes(const QByteArray& title, const QByteArray& body) const;

    // The occurrences in the text, left to right.
    QList<Occurrence> occurrences(QStringView text) const;

private:
    struct Word {
        QString folded;  // CaseFold::fold of the word
        ByteNeedle needle;
        bool inBytes = true;  // no lone surrogate: the needle stands for the word
    };
    // Which words an occurrence removes: a set of word positions in m_words.
    class Removed;

    // Calls `found(start, length, word)` for every occurrence, left to right, until it returns
    // false. `folded` is the folded text.
    template <class Found>
    void scan(QStringView folded, Found found) const;
    void removeFromText(QStringView folded, Removed& removed) const;
    void removeFromBytes(const QByteArray& text, Removed& removed) const;
    template <class RemoveTitle, class RemoveBody>
    MatchType matchWith(const RemoveTitle& removeTitle, const RemoveBody& removeBody) const;

    // Distinct words (by folded text) in the order they first appear, up to and including the
    // first empty word: no word after it can ever occur.
    std::vector<Word> m_words;
    bool m_unreachableWord = false;  // a word after the empty word: nothing matches
    bool m_disjoint = true;          // no two words can overlap: a word is taken wherever it occurs
    bool m_bytesExact = true;
    QHash<char16_t, QList<int>> m_wordsByFirstUnit;  // with many words: the candidates at a unit
};
