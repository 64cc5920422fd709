#pragma once

#include "model/MetaCard.h"

#include <QString>

#include <optional>

// One search result: a tag name or a card, never both.
struct SearchItem {
    std::optional<QString> tag;
    std::optional<MetaCard> card;

    static SearchItem ofTag(QString name) { return {std::move(name), std::nullopt}; }
    static SearchItem ofCard(MetaCard card) { return {std::nullopt, std::move(card)}; }

    // "SearchItem{tag: ..., card: ...}", "null" for the field that is not set.
    QString toString() const;
};
