#pragma once

#include "model/MetaCard.h"

#include <QMetaType>
#include <QString>

// What opens the card view: the card (only its id is used: the view reads the stored card) and
// the prefix of the transition tag of the tile it was opened from.
struct CardViewScreenArguments {
    MetaCard metaCard;
    QString heroPrefix;
};
Q_DECLARE_METATYPE(CardViewScreenArguments)

// The children view and the card map take a card as their route argument.
Q_DECLARE_METATYPE(MetaCard)
