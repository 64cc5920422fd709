/*
 * Gives a debug text of the arguments: the card or "null", each parent's own toString, and the
 * flag.
 */
#include "editor/EditScreenArguments.h"

QString EditScreenArguments::toString() const {
    QStringList parents;
    parents.reserve(from.size());
    for (const MetaCard& card : from) {
        parents.append(card.toString());
    }
    return QStringLiteral("EditScreenArguments{metaCard: ") +
           (metaCard ? metaCard->toString() : QStringLiteral("null")) +
           QStringLiteral(", from: [") + parents.join(QStringLiteral(", ")) +
           QStringLiteral("], toEditedCardView: ") +
           (toEditedCardView ? QStringLiteral("true") : QStringLiteral("false")) + u'}';
}
