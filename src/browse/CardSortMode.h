#pragma once

#include <QString>

#include <array>
#include <optional>

// The orders a list of cards can be shown in, in the order the sort menu names them by value.
// The text form of a mode is "CardSortMode." followed by its name.
enum class CardSortMode {
    random,         // the order the screen produced
    createdAt,      // creation time
    updatedAt,      // last edit time
    childCount,     // number of children
    parentCount,    // number of parents
    backlinkCount,  // number of backlinks
    linkCount,      // number of references
    contentLength,  // length of the body in UTF-16 code units, untrimmed
};

namespace CardSortModes {

inline constexpr std::array<CardSortMode, 8> kAll = {
    CardSortMode::random,     CardSortMode::createdAt,     CardSortMode::updatedAt,
    CardSortMode::childCount, CardSortMode::parentCount,   CardSortMode::backlinkCount,
    CardSortMode::linkCount,  CardSortMode::contentLength,
};

// "random", "createdAt", ...
QString name(CardSortMode mode);
// "CardSortMode.random", ...
QString toString(CardSortMode mode);
// The mode a text form or a bare name stands for; none for anything else.
std::optional<CardSortMode> fromString(const QString& text);
// The menu label, a key of the translation table ("Children " ends in a blank).
QString label(CardSortMode mode);

}  // namespace CardSortModes
