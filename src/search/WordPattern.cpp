#include "search/WordPattern.h"

#include "search/CaseFold.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// With more words than this, or longer ones, the words are not checked for overlaps and the
// exact scan decides every match.
constexpr qsizetype kMaxOverlapCheckedWords = 16;
constexpr qsizetype kMaxOverlapCheckedLength = 64;
// With more words than this, the scan looks words up by their first unit.
constexpr qsizetype kMaxLinearWords = 8;

// An occurrence of `a` can overlap one of `b` (of a different text) in some text: `b` holds
// `a`, or an end of `a` is a start of `b`.
bool canOverlap(QStringView a, QStringView b) {
    if (b.contains(a)) {
        return true;
    }
    const qsizetype most = std::min(a.size(), b.size());
    for (qsizetype length = 1; length < most; ++length) {
        if (a.last(length) == b.first(length)) {
            return true;
        }
    }
    return false;
}

// The UTF-8 holds a character outside the BMP, a surrogate pair in UTF-16.
bool holdsPairs(const QByteArray& utf8) {
    return std::any_of(utf8.begin(), utf8.end(),
                       [](char b) { return (static_cast<unsigned char>(b) & 0xF8) == 0xF0; });
}

}  // namespace

class WordPattern::Removed {
public:
    explicit Removed(qsizetype words) : m_flags(words), m_open(words) {
        std::fill(m_flags.begin(), m_flags.end(), char(0));
    }
    bool has(qsizetype word) const { return m_flags[word] != 0; }
    void add(qsizetype word) {
        if (m_flags[word] == 0) {
            m_flags[word] = 1;
            --m_open;
        }
    }
    qsizetype open() const { return m_open; }
    qsizetype removed() const { return m_flags.size() - m_open; }

private:
    QVarLengthArray<char, 32> m_flags;
    qsizetype m_open;
};

WordPattern::WordPattern(const QStringList& words) {
    QSet<QString> known;
    QHash<char16_t, QList<int>> byFirstUnit;
    for (const QString& word : words) {
        const QString folded = CaseFold::fold(word);
        if (known.contains(folded)) {
            continue;
        }
        known.insert(folded);
        if (!m_words.empty() && m_words.back().folded.isEmpty()) {
            // The empty word takes every position the words before it leave: this one never
            // occurs, so it can never be removed.
            m_unreachableWord = true;
            continue;
        }
        if (!folded.isEmpty()) {
            // Wherever this word occurs, an earlier word that starts it occurs too and is taken.
            QList<int>& sameStart = byFirstUnit[folded.at(0).unicode()];
            m_unreachableWord = m_unreachableWord ||
                                std::any_of(sameStart.begin(), sameStart.end(), [&](int earlier) {
                                    return folded.startsWith(m_words[earlier].folded);
                                });
            sameStart.append(int(m_words.size()));
        }
        const bool inBytes = !CaseFold::hasLoneSurrogate(word);
        m_bytesExact = m_bytesExact && inBytes;
        m_words.push_back(
            {folded, inBytes ? ByteNeedle(CaseFold::searchBytes(word)) : ByteNeedle(), inBytes});
    }

    QList<qsizetype> nonEmpty;
    for (qsizetype i = 0; i < qsizetype(m_words.size()); ++i) {
        if (!m_words[i].folded.isEmpty()) {
            nonEmpty.append(i);
        }
    }
    if (nonEmpty.size() > kMaxOverlapCheckedWords) {
        m_disjoint = false;
    }
    for (qsizetype a : nonEmpty) {
        if (!m_disjoint) {
            break;
        }
        if (m_words[a].folded.size() > kMaxOverlapCheckedLength) {
            m_disjoint = nonEmpty.size() == 1;
            break;
        }
        for (qsizetype b : nonEmpty) {
            if (a != b && canOverlap(m_words[a].folded, m_words[b].folded)) {
                m_disjoint = false;
                break;
            }
        }
    }

    if (qsizetype(m_words.size()) > kMaxLinearWords) {
        m_wordsByFirstUnit = std::move(byFirstUnit);
    }
}

template <class Found>
void WordPattern::scan(QStringView folded, Found found) const {
    const qsizetype n = folded.size();
    const qsizetype words = qsizetype(m_words.size());
    const bool endsWithEmpty = words > 0 && m_words.back().folded.isEmpty();
    static const QList<int> none;
    qsizetype p = 0;
    while (p <= n) {
        qsizetype winner = -1;
        if (m_wordsByFirstUnit.isEmpty()) {
            for (qsizetype i = 0; i < words; ++i) {
                const QString& word = m_words[i].folded;
                if (word.size() <= n - p && folded.sliced(p, word.size()) == word) {
                    winner = i;
                    break;
                }
            }
        } else {
            const QList<int>& candidates =
                p < n ? m_wordsByFirstUnit.value(folded[p].unicode(), none) : none;
            for (int i : candidates) {
                const QString& word = m_words[i].folded;
                if (word.size() <= n - p && folded.sliced(p, word.size()) == word) {
                    winner = i;
                    break;
                }
            }
            if (winner < 0 && endsWithEmpty) {
                winner = words - 1;
            }
        }
        if (winner < 0) {
            ++p;
            continue;
        }
        const qsizetype length = m_words[winner].folded.size();
        if (!found(p, length, winner)) {
            return;
        }
        p += length == 0 ? 1 : length;
    }
}

void WordPattern::removeFromText(QStringView folded, Removed& removed) const {
    scan(folded, [&removed](qsizetype, qsizetype, qsizetype word) {
        removed.add(word);
        return removed.open() > 0;
    });
}

void WordPattern::removeFromBytes(const QByteArray& text, Removed& removed) const {
    const qsizetype words = qsizetype(m_words.size());
    if (m_disjoint) {
        // No occurrence can hide another: every word that occurs is taken somewhere.
        for (qsizetype i = 0; i < words && removed.open() > 0; ++i) {
            if (!removed.has(i) && m_words[i].needle.occursIn(text)) {
                removed.add(i);
            }
        }
        return;
    }
    // The exact scan: the earliest next occurrence of any word, the first word of the list
    // among those starting there.
    QVarLengthArray<qsizetype, 32> next(words);
    std::fill(next.begin(), next.end(), qsizetype(-2));  // -2: not looked for yet
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p <= n && removed.open() > 0) {
        qsizetype winner = -1;
        for (qsizetype i = 0; i < words; ++i) {
            if (next[i] == -1) {
                continue;  // no more occurrences
            }
            if (next[i] < p) {
                next[i] = m_words[i].needle.findIn(text, p);
                if (next[i] < 0) {
                    continue;
                }
            }
            if (winner < 0 || next[i] < next[winner]) {
                winner = i;
            }
        }
        if (winner < 0) {
            return;
        }
        removed.add(winner);
        const qsizetype length = m_words[winner].needle.size();
        p = next[winner] + (length == 0 ? 1 : length);
    }
}

template <class RemoveTitle, class RemoveBody>
MatchType WordPattern::matchWith(const RemoveTitle& removeTitle,
                                 const RemoveBody& removeBody) const {
    if (m_unreachableWord) {
        return MatchType::miss;
    }
    Removed removed(qsizetype(m_words.size()));
    if (removed.open() > 0) {
        removeTitle(removed);
    }
    if (removed.open() == 0) {
        return MatchType::titleOnly;
    }
    const bool byTitle = removed.removed() > 0;
    removeBody(removed);
    if (removed.open() == 0) {
        return byTitle ? MatchType::titleAndContent : MatchType::contentOnly;
    }
    return MatchType::miss;
}

MatchType WordPattern::match(QStringView title, QStringView body) const {
    return matchWith([&](Removed& removed) { removeFromText(CaseFold::fold(title), removed); },
                     [&](Removed& removed) { removeFromText(CaseFold::fold(body), removed); });
}

bool WordPattern::mayMatchSearchBytes(const QByteArray& title, const QByteArray& body) const {
    if (m_unreachableWord) {
        return false;
    }
    return std::all_of(m_words.begin(), m_words.end(), [&](const Word& word) {
        if (!word.inBytes) {
            // Half of a surrogate pair occurs only where a pair is.
            return holdsPairs(title) || holdsPairs(body);
        }
        return word.needle.occursIn(title) || word.needle.occursIn(body);
    });
}

MatchType WordPattern::matchSearchBytes(const QByteArray& title, const QByteArray& body) const {
    // Cheap first: a word that occurs nowhere leaves the card out.
    if (!m_disjoint && !mayMatchSearchBytes(title, body)) {
        return MatchType::miss;
    }
    return matchWith([&](Removed& removed) { removeFromBytes(title, removed); },
                     [&](Removed& removed) { removeFromBytes(body, removed); });
}

QList<WordPattern::Occurrence> WordPattern::occurrences(QStringView text) const {
    QList<Occurrence> found;
    if (m_words.empty()) {
        return found;
    }
    scan(CaseFold::fold(text), [&found](qsizetype start, qsizetype length, qsizetype) {
        found.append({start, length});
        return true;
    });
    return found;
}
