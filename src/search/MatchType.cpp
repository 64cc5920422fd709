/*
 * Gives each MatchType a fixed text name, bare or prefixed with "MatchType.".
 */
#include "search/MatchType.h"

QString matchTypeName(MatchType type) {
    switch (type) {
        case MatchType::miss:
            return QStringLiteral("miss");
        case MatchType::contentOnly:
            return QStringLiteral("contentOnly");
        case MatchType::titleAndContent:
            return QStringLiteral("titleAndContent");
        case MatchType::titleOnly:
            return QStringLiteral("titleOnly");
    }
    // Reached only for a value outside the four cases, for example one cast from an int; it gives
    // an empty name.
    return QString();
}

QString matchTypeText(MatchType type) {
    return QStringLiteral("MatchType.") + matchTypeName(type);
}
