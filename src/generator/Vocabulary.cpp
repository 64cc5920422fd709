/*
 * Builds each vocabulary once, from its embedded word list, and turns a uniform 64-bit draw into a
 * rank. It does this by binary search over running sums of whole-number weights. Blank lines and
 * surrounding spaces in the list are dropped.
 */
#include "generator/Vocabulary.h"

#include <algorithm>
#include <cstring>

extern const char kEnglishVocabulary[];
extern const char kChineseVocabulary[];

const Vocabulary& Vocabulary::english() {
    static const Vocabulary vocabulary(kEnglishVocabulary);
    return vocabulary;
}

const Vocabulary& Vocabulary::chinese() {
    static const Vocabulary vocabulary(kChineseVocabulary);
    return vocabulary;
}

Vocabulary::Vocabulary(const char* lines) {
    for (const QByteArray& line : QByteArray(lines, qsizetype(std::strlen(lines))).split('\n')) {
        const QByteArray word = line.trimmed();
        if (!word.isEmpty()) {
            m_words.append(QString::fromUtf8(word));
        }
    }
    m_cumulative.reserve(size_t(m_words.size()));
    quint64 sum = 0;
    for (qsizetype r = 0; r < m_words.size(); ++r) {
        // Weight of rank r is 2^40 / (r + 3), truncated. For example, rank 0 gets 366503875925 and
        // rank 1 gets 274877906944, so the sums come out the same on every platform.
        sum += (quint64(1) << 40) / quint64(r + 3);
        m_cumulative.push_back(sum);
    }
}

qsizetype Vocabulary::rank(quint64 uniform, qsizetype from) const {
    from = std::clamp<qsizetype>(from, 0, size() - 1);
    const quint64 before = from == 0 ? 0 : m_cumulative[size_t(from) - 1];
    // The modulo keeps the point inside the weight of ranks from `from` on. With from = 2 the
    // point starts past the weights of ranks 0 and 1, so upper_bound cannot return them.
    const quint64 point = before + uniform % (m_cumulative.back() - before);
    // The first rank whose running sum passes the point.
    const auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), point);
    return qsizetype(it - m_cumulative.begin());
}
