#pragma once

#include <QString>

// How a card matched the search words. The order matters: the ranking weighs a card's
// recency by its match type's position.
enum class MatchType {
    miss = 0,             // some word occurs neither in the title nor in the body
    contentOnly = 1,      // every word occurs in the body and none in the title
    titleAndContent = 2,  // some words occur in the title and the others in the body
    titleOnly = 3,        // every word occurs in the title
};

// "titleOnly"
QString matchTypeName(MatchType type);
// "MatchType.titleOnly"
QString matchTypeText(MatchType type);
