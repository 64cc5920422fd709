#include "project/TagOrder.h"

#include <QHash>
#include <QSet>

namespace TagOrder {

QList<ListedTag> arrange(const QList<Tag>& tags, const QStringList& pinnedIds) {
    QHash<QString, qsizetype> byId;
    byId.reserve(tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        byId.insert(tags[i].id, i);
    }
    QList<ListedTag> listed;
    listed.reserve(tags.size());
    QSet<QString> pinned;
    for (const QString& id : pinnedIds) {
        const auto found = byId.constFind(id);
        if (found == byId.cend() || pinned.contains(id)) {
            continue;
        }
        pinned.insert(id);
        const Tag& tag = tags[*found];
        if (tag.count > 0) {
            listed.append({tag, true});
        }
    }
    for (const Tag& tag : tags) {
        if (tag.count > 0 && !pinned.contains(tag.id)) {
            listed.append({tag, false});
        }
    }
    return listed;
}

int pinIndexAfterMove(const QStringList& storedPins, const QStringList& listedOrder,
                      const QString& id) {
    if (!listedOrder.contains(id)) {
        return -1;
    }
    // The stored list with the listed ids' slots filled in their new order.
    const QSet<QString> listed(listedOrder.begin(), listedOrder.end());
    QStringList result;
    qsizetype next = 0;
    QSet<QString> placed;
    for (const QString& stored : storedPins) {
        // A repeated id keeps its later places, as the pin list's reorder leaves them.
        if (listed.contains(stored) && !placed.contains(stored)) {
            placed.insert(stored);
            result.append(listedOrder[next++]);
        } else {
            result.append(stored);
        }
    }
    // Listed ids the stored list lacks (it changed meanwhile) go last.
    while (next < listedOrder.size()) {
        result.append(listedOrder[next++]);
    }
    int index = 0;
    for (const QString& entry : result) {
        if (entry == id) {
            return index;
        }
        ++index;
    }
    return -1;
}

}  // namespace TagOrder
