#pragma once

#include "model/MetaCard.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What the navigation call that opens the edit screen passes.
struct EditScreenArguments {
    std::optional<MetaCard> metaCard;  // the card to edit (a copy); none for a new card
    QList<MetaCard> from;              // parents for a new card
    bool toEditedCardView = false;     // after saving, show the saved card instead of going back

    // "EditScreenArguments{metaCard: ..., from: [...], toEditedCardView: ...}"
    QString toString() const;
};
Q_DECLARE_METATYPE(EditScreenArguments)
