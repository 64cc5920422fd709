#pragma once

#include "model/Tag.h"

#include <QList>
#include <QString>
#include <QStringList>

// The order of the tags screen: pinned tags first in pin order, then the others in the order
// they came in (most recently updated first); tags no card carries are left out.
struct ListedTag {
    Tag tag;
    bool pinned = false;

    friend bool operator==(const ListedTag&, const ListedTag&) = default;
};

namespace TagOrder {

// Pinned ids that name no tag (deleted, or never a tag) and repeats of an id are skipped.
QList<ListedTag> arrange(const QList<Tag>& tags, const QStringList& pinnedIds);

// Where `id` goes in the stored pin list (counted without it, as the pin list's reorder counts)
// once the listed pinned tags show in `listedOrder`. Stored ids that are not listed keep their
// places between the listed ones. -1 when `id` is not in `listedOrder`.
int pinIndexAfterMove(const QStringList& storedPins, const QStringList& listedOrder,
                      const QString& id);

}  // namespace TagOrder
