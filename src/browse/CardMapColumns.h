#pragma once

#include "model/MetaCard.h"
#include "model/MetaCardMap.h"

#include <QList>

// The columns of the card map: a card's parents, the card with its siblings, its children; and
// a new column of children for each card tapped.
namespace CardMapColumns {

using Columns = QList<QList<MetaCard>>;

// The card's children in stored order, each as found in `cardsById`; missing ones left out.
QList<MetaCard> getChildrenOfCards(const MetaCard& card, const MetaCardMap& cardsById);

// Without parents: [card] and its children. With parents: its parents (missing ones left out);
// the card followed by its siblings (the children of each parent in turn, each card once, at
// its first place); its children.
Columns getInitCardsGroup(const MetaCard& card, const MetaCardMap& cardsById);

// Keeps the columns 0..columnIndex and appends the children of `card` (even when there are
// none). An index past the last column keeps every column.
Columns onTapCard(const Columns& columns, qsizetype columnIndex, const MetaCard& card,
                  const MetaCardMap& cardsById);

}  // namespace CardMapColumns
