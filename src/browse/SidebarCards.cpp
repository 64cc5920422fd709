/*
 * Builds the ordered list of cards that the sidebar shows beside a card. orderedReferences ranks
 * the card's references by where the body first names them. getCardsOfSideBar merges parents,
 * title-sorted siblings, those ranked references, children and backlinks into one list of full
 * cards, with each card appearing once.
 */
#include "browse/SidebarCards.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace SidebarCards {

CardLinks orderedReferences(const MetaCard& card) {
    if (card.references.size() <= 1) {
        return card.references;
    }
    // Marks are trimmed so that padding around a name in the body does not stop a match.
    QStringList marks = card.referenceTitles();
    for (QString& mark : marks) {
        mark = mark.trimmed();
    }
    const qsizetype n = marks.size();
    struct Keyed {
        qsizetype key;
        MetaCardReference reference;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(card.references.size()));
    for (const MetaCardReference& reference : card.references) {
        // indexOf returns the first occurrence, so a reference named twice is ranked by its
        // earliest mark.
        const qsizetype first = marks.indexOf(reference.title().trimmed());
        // Shifting by n-1 makes the last mark 0, the key an unnamed reference gets; e.g. marks B,
        // A, C give B -2, A -1, C 0, and an unnamed reference 0, sorting stably after C when
        // stored after it.
        keyed.push_back({first < 0 ? 0 : first - (n - 1), reference});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    CardLinks ordered;
    ordered.reserve(qsizetype(keyed.size()));
    for (const Keyed& entry : keyed) {
        ordered.append(entry.reference);
    }
    return ordered;
}

// Siblings are the children of every parent, concatenated and then sorted stably, so equal titles
// keep parent order.
QList<MetaCard> getCardsOfSideBar(const MetaCard& card, const MetaCardMap& cardsById) {
    std::vector<MetaCardReference> siblings;
    for (const MetaCardReference& parent : card.from) {
        if (const MetaCard* full = cardsById.find(parent.id())) {
            siblings.insert(siblings.end(), full->to.begin(), full->to.end());
        }
    }
    // Code-unit order, as QString compares.
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const MetaCardReference& a, const MetaCardReference& b) {
                         return a.title() < b.title();
                     });

    QList<MetaCard> taken;
    // The card itself starts as seen, so it never appears even when it is its own parent, sibling
    // or reference.
    QSet<QString> seen{card.id};
    const auto take = [&](const MetaCardReference& candidate) {
        if (seen.contains(candidate.id())) {
            return;
        }
        // A candidate missing from the map is skipped without being marked seen, so it takes no
        // place in the list.
        if (const MetaCard* full = cardsById.find(candidate.id())) {
            seen.insert(candidate.id());
            taken.append(*full);
        }
    };
    for (const MetaCardReference& parent : card.from) {
        take(parent);
    }
    for (const MetaCardReference& sibling : siblings) {
        take(sibling);
    }
    for (const MetaCardReference& reference : orderedReferences(card)) {
        take(reference);
    }
    for (const MetaCardReference& child : card.to) {
        take(child);
    }
    for (const MetaCardReference& backlink : card.referenced) {
        take(backlink);
    }
    return taken;
}

}  // namespace SidebarCards
