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

// `cards`: a list of cards or a card's links.
template <class Cards>
QStringList titlesOf(const Cards& cards) {
    QStringList titles;
    for (const auto& card : cards) {
        titles.append(titleOf(card));
    }
    return titles;
}
