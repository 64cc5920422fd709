#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// A list of words ranked by how often they are used, and a Zipf-like draw over them: the word
// of rank r (0 the most common) comes with a weight proportional to 1 / (r + 3), so a few words
// make up much of a text and most words are rare, as in real writing.
//
// The weights are whole numbers, so the same draws give the same words on every platform.
class Vocabulary {
public:
    // About five thousand English words (spoken American English) and three thousand Chinese
    // words, most common first.
    static const Vocabulary& english();
    static const Vocabulary& chinese();

    // `lines`: the words, one per line, most common first.
    explicit Vocabulary(const char* lines);

    qsizetype size() const { return m_words.size(); }
    const QString& at(qsizetype rank) const { return m_words[rank]; }

    // The rank a uniform 64-bit draw `uniform` stands for, among the ranks from `from` on (the
    // weights of the others left out: `from` skips the most common words, such as "the").
    qsizetype rank(quint64 uniform, qsizetype from = 0) const;
    const QString& word(quint64 uniform, qsizetype from = 0) const {
        return m_words[rank(uniform, from)];
    }

private:
    QStringList m_words;
    std::vector<quint64> m_cumulative;  // the weights of ranks 0..r, summed
};
