#pragma once

#include "model/MetaCard.h"
#include "model/MetaCardMap.h"

#include <QHash>
#include <QList>
#include <QStringList>

// A small collection for the browsing tests, described card by card: a title (its id is
// "id-" + title), the titles of its parents and a body. Children, references (the titles the
// body names in [[...]] that are cards of the collection, once each) and backlinks follow from
// those, as the store assembles them.
struct CardSpec {
    QString title;
    QStringList parents = {};
    QString body = {};
};

inline QString idOf(const QString& title) {
    return "id-" + title;
}

inline QList<MetaCard> familyOf(const QList<CardSpec>& specs) {
    QHash<QString, qsizetype> at;
    QList<MetaCard> cards;
    for (const CardSpec& spec : specs) {
        at.insert(spec.title, cards.size());
        cards.append(MetaCard{.id = idOf(spec.title), .title = spec.title, .content = spec.body});
    }
    for (const CardSpec& spec : specs) {
        MetaCard& card = cards[at.value(spec.title)];
        for (const QString& parent : spec.parents) {
            MetaCard& parentCard = cards[at.value(parent)];
            card.from.append(parentCard.reference());
            parentCard.to.append(card.reference());
        }
        QStringList named;
        for (const QString& title : MetaCard::referenceTitlesOf(spec.body)) {
            if (at.contains(title) && !named.contains(title)) {
                named.append(title);
            }
        }
        for (const QString& title : named) {
            MetaCard& referred = cards[at.value(title)];
            card.references.append(referred.reference());
            referred.referenced.append(card.reference());
        }
    }
    return cards;
}

inline const MetaCard& cardTitled(const QList<MetaCard>& cards, const QString& title) {
    for (const MetaCard& card : cards) {
        if (card.title == title) {
            return card;
        }
    }
    qFatal("no card titled %s", qPrintable(title));
}

inline QStringList titlesOf(const QList<MetaCard>& cards) {
    QStringList titles;
    for (const MetaCard& card : cards) {
        titles.append(card.title);
    }
    return titles;
}
