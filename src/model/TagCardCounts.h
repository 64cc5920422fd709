#pragma once

#include "model/CardListListener.h"
#include "model/MetaCard.h"

#include <QHash>
#include <QList>
#include <QString>

// How many cards of a list carry each tag, by tag name, kept up to date from the steps by which
// the list changes (it is the list's CardListListener) rather than counted again after each
// change: a card that comes, goes or is replaced by another version moves the counts of its own
// tags only. A list replaced as a whole is counted again, once, when the counts are next asked
// for. While the list holds only the first cards of the collection (its last change finished
// incomplete) there are no counts.
class TagCardCounts : public CardListListener {
public:
    // `cards` is the list followed; it must outlive this.
    explicit TagCardCounts(const QList<MetaCard>& cards) : m_cards(cards) {}

    // The number of cards carrying each tag that some card carries, or nullptr while the list
    // is incomplete.
    const QHash<QString, qint64>* counts();

    void aboutToReplaceAll(const QList<MetaCard>& next) override;
    void aboutToInsert(qsizetype at, qsizetype count) override;
    void inserted() override;
    void aboutToRemove(qsizetype at) override;
    void aboutToChange(qsizetype at) override;
    void changed(qsizetype at) override;
    void finished(bool complete) override;

private:
    void count(const MetaCard& card, qint64 delta);

    const QList<MetaCard>& m_cards;
    QHash<QString, qint64> m_counts;
    bool m_complete = true;
    bool m_stale = true;  // to be counted again from the whole list
    qsizetype m_insertAt = 0;
    qsizetype m_insertCount = 0;
};
