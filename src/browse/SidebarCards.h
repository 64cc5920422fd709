#pragma once

#include "model/CardLinks.h"
#include "model/MetaCard.h"
#include "model/MetaCardMap.h"

#include <QList>

// The neighbourhood of a card that the card view's sidebar lists.
namespace SidebarCards {

// The card's references ordered by where its body first names them: the first mark first, a
// reference the body does not name (after trimming) with the last mark. A single reference
// stays as it is; equal places keep their stored order.
CardLinks orderedReferences(const MetaCard& card);

// Parents, then siblings (the children of every parent, by title in code-unit order), then the
// references in body order, children and backlinks; each card once, at its first place, as the
// full card from `cardsById`; the card itself and cards missing from `cardsById` left out.
QList<MetaCard> getCardsOfSideBar(const MetaCard& card, const MetaCardMap& cardsById);

}  // namespace SidebarCards
