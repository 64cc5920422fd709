/*
 * Builds the card map's columns from the collection of all cards. getChildrenOfCards resolves a
 * card's child references through cardsById, and getInitCardsGroup uses it for the first two or
 * three columns. onTapCard trims the columns and appends one more column of children. Each
 * function returns a new list and reads nothing but its arguments.
 */
#include "browse/CardMapColumns.h"

#include <QSet>

namespace CardMapColumns {

QList<MetaCard> getChildrenOfCards(const MetaCard& card, const MetaCardMap& cardsById) {
    QList<MetaCard> children;
    children.reserve(card.to.size());
    for (const MetaCardReference& child : card.to) {
        if (const MetaCard* full = cardsById.find(child.id())) {
            children.append(*full);
        }
    }
    return children;
}

Columns getInitCardsGroup(const MetaCard& card, const MetaCardMap& cardsById) {
    if (card.from.isEmpty()) {
        return {{card}, getChildrenOfCards(card, cardsById)};
    }
    QList<MetaCard> parents;
    QList<MetaCard> withSiblings{card};
    // Seeding the set with the card keeps it first and stops it from appearing a second time as a
    // child of its own parent; a sibling shared by two parents is listed under the first parent
    // only.
    QSet<QString> taken{card.id};
    for (const MetaCardReference& parent : card.from) {
        const MetaCard* full = cardsById.find(parent.id());
        if (!full) {
            continue;
        }
        parents.append(*full);
        for (const MetaCard& sibling : getChildrenOfCards(*full, cardsById)) {
            if (!taken.contains(sibling.id)) {
                taken.insert(sibling.id);
                withSiblings.append(sibling);
            }
        }
    }
    return {parents, withSiblings, getChildrenOfCards(card, cardsById)};
}

Columns onTapCard(const Columns& columns, qsizetype columnIndex, const MetaCard& card,
                  const MetaCardMap& cardsById) {
    // The bound keeps the slice in range: with 3 columns, index 5 keeps all 3, and index -1 keeps
    // none.
    Columns kept = columns.mid(0, qBound<qsizetype>(0, columnIndex + 1, columns.size()));
    kept.append(getChildrenOfCards(card, cardsById));
    return kept;
}

}  // namespace CardMapColumns
