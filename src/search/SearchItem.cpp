/*
 * Renders a SearchItem as text, writing "null" for whichever of tag and card is unset.
 */
#include "search/SearchItem.h"

QString SearchItem::toString() const {
    return QStringLiteral("SearchItem{tag: ") + (tag ? *tag : QStringLiteral("null")) +
           QStringLiteral(", card: ") + (card ? card->toString() : QStringLiteral("null")) + u'}';
}
