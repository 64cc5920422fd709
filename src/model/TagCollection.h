#pragma once

#include "model/Tag.h"

#include <QList>

// The in-memory list of tags, as its owner (the tags tab) keeps it: every tag some card carries,
// with its card count, in the order the tags tab shows them.
class TagCollection {
public:
    virtual ~TagCollection() = default;
    virtual const QList<Tag>& tags() const = 0;
};
