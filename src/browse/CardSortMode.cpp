/*
 * Maps each CardSortMode to its bare name, to its text form with the "CardSortMode." prefix, and
 * to its menu label. fromString inverts name by trying every mode in kAll.
 */
#include "browse/CardSortMode.h"

namespace CardSortModes {

QString name(CardSortMode mode) {
    switch (mode) {
        case CardSortMode::random:
            return QStringLiteral("random");
        case CardSortMode::createdAt:
            return QStringLiteral("createdAt");
        case CardSortMode::updatedAt:
            return QStringLiteral("updatedAt");
        case CardSortMode::childCount:
            return QStringLiteral("childCount");
        case CardSortMode::parentCount:
            return QStringLiteral("parentCount");
        case CardSortMode::backlinkCount:
            return QStringLiteral("backlinkCount");
        case CardSortMode::linkCount:
            return QStringLiteral("linkCount");
        case CardSortMode::contentLength:
            return QStringLiteral("contentLength");
    }
    // Reached only for a value that is no enumerator, giving an empty name that fromString never
    // matches.
    return {};
}

QString toString(CardSortMode mode) {
    return QStringLiteral("CardSortMode.") + name(mode);
}

std::optional<CardSortMode> fromString(const QString& text) {
    static const QString prefix = QStringLiteral("CardSortMode.");
    // The prefix is optional: "CardSortMode.createdAt" and "createdAt" both give createdAt. The
    // match is case-sensitive, so "CreatedAt" gives none.
    const QString bare = text.startsWith(prefix) ? text.mid(prefix.size()) : text;
    for (CardSortMode mode : kAll) {
        if (name(mode) == bare) {
            return mode;
        }
    }
    return std::nullopt;
}

QString label(CardSortMode mode) {
    switch (mode) {
        case CardSortMode::random:
            return QStringLiteral("Random");
        case CardSortMode::createdAt:
            return QStringLiteral("Date Created");
        case CardSortMode::updatedAt:
            return QStringLiteral("Date Edited");
        case CardSortMode::childCount:
            // The trailing blank here and in two labels below is part of the translation key;
            // removing it would look up a different key.
            return QStringLiteral("Children ");
        case CardSortMode::parentCount:
            return QStringLiteral("Parents");
        case CardSortMode::backlinkCount:
            return QStringLiteral("Backlinks ");
        case CardSortMode::linkCount:
            return QStringLiteral("Links ");
        case CardSortMode::contentLength:
            return QStringLiteral("Content Length");
    }
    // As in name, a value that is no enumerator gets an empty label.
    return {};
}

}  // namespace CardSortModes
