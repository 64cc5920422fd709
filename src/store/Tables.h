#pragma once

#include <QFlags>

// The nine tables of the card store, as flags: watched reads name the tables they read and
// writes the tables they change.
enum class Table : unsigned {
    MetaCardRows = 1u << 0,
    MetaCardTrashRows = 1u << 1,
    TagRows = 1u << 2,
    MetaCardTagRows = 1u << 3,
    EdgeRows = 1u << 4,
    ReferenceRows = 1u << 5,
    ProjectRows = 1u << 6,
    MetaCardProjectRows = 1u << 7,
    ConfigRows = 1u << 8,
};
Q_DECLARE_FLAGS(Tables, Table)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tables)
