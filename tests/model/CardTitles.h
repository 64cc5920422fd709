#pragma once

#include "model/MetaCard.h"

#include <QStringList>

// Short forms named by their titles (id "id-" + title), and the titles of cards or of short
// forms in list order.
inline MetaCardReference shortFormOf(const QString& title) {
    return MetaCardReference("id-" + title, title);
}

inline CardLinks linksOf(const QStringList& titles) {
    CardLinks links;
    for (const QString& title : titles) {
        links.append(shortFormOf(title));
    }
    return links;
}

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
