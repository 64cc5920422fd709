#pragma once

#include "model/MetaCard.h"

#include <QtGlobal>

// Where a card sorts in the lists that are kept by patching them in place (all cards, the
// trash), as their reads order them: by updated time (seconds), then rowid, the later first.
struct RecencyKey {
    qint64 seconds = 0;
    qint64 rowid = 0;

    static RecencyKey of(const MetaCard& card, qint64 rowid) {
        return RecencyKey{card.updatedAt ? card.updatedAt->toSecsSinceEpoch() : 0, rowid};
    }
    // Whether a card with `a` comes before one with `b`.
    static bool sortsBefore(const RecencyKey& a, const RecencyKey& b) {
        return a.seconds > b.seconds || (a.seconds == b.seconds && a.rowid > b.rowid);
    }
    friend bool operator==(const RecencyKey&, const RecencyKey&) = default;
};
