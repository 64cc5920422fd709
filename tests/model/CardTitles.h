#pragma once

#include "model/MetaCard.h"

#include <QStringList>

// The titles of cards or of their short forms, in list order.
inline QString titleOf(const MetaCard& card) {
    return card.title;
}

inline QString titleOf(const MetaCardReference& card) {
    return card.title();
}

template <class Card>
QStringList titlesOf(const QList<Card>& cards) {
    QStringList titles;
    for (const Card& card : cards) {
        titles.append(titleOf(card));
    }
    return titles;
}
