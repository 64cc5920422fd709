#include "model/TagCardCounts.h"

#include <unordered_map>
#include <utility>

const QHash<QString, qint64>* TagCardCounts::counts() {
    if (!m_complete) {
        return nullptr;
    }
    if (m_stale) {
        // Cards read together share one text per tag name: counting by the text's address
        // first spares hashing the name at each of the hundreds of thousands of links.
        std::unordered_map<const QChar*, std::pair<QString, qint64>> byText;
        for (const MetaCard& card : m_cards) {
            for (const QString& name : card.tags) {
                auto& [text, count] = byText[name.constData()];
                if (count++ == 0) {
                    text = name;
                }
            }
        }
        m_counts.clear();
        for (const auto& [address, entry] : byText) {
            m_counts[entry.first] += entry.second;
        }
        m_stale = false;
    }
    return &m_counts;
}

void TagCardCounts::count(const MetaCard& card, qint64 delta) {
    for (const QString& name : card.tags) {
        auto it = m_counts.find(name);
        if (it == m_counts.end()) {
            it = m_counts.insert(name, 0);
        }
        *it += delta;
        if (*it == 0) {
            m_counts.erase(it);
        }
    }
}

void TagCardCounts::aboutToReplaceAll(const QList<MetaCard>& next) {
    (void)next;
    m_stale = true;
}

void TagCardCounts::aboutToInsert(qsizetype at, qsizetype count) {
    m_insertAt = at;
    m_insertCount = count;
}

void TagCardCounts::inserted() {
    if (m_stale) {
        return;
    }
    for (qsizetype i = m_insertAt; i < m_insertAt + m_insertCount; ++i) {
        count(m_cards[i], 1);
    }
}

void TagCardCounts::aboutToRemove(qsizetype at) {
    if (!m_stale) {
        count(m_cards[at], -1);
    }
}

void TagCardCounts::aboutToChange(qsizetype at) {
    if (!m_stale) {
        count(m_cards[at], -1);
    }
}

void TagCardCounts::changed(qsizetype at) {
    if (!m_stale) {
        count(m_cards[at], 1);
    }
}

void TagCardCounts::finished(bool complete) {
    m_complete = complete;
    if (!complete) {
        // Changes of the first cards alone say nothing of the cards that are not read yet.
        m_stale = true;
    }
}
