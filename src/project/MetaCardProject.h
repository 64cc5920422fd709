#pragma once

#include "model/Rows.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One card's membership of a project.
struct MetaCardProject {
    QString metaCardId;
    QString projectId;
    std::optional<QDateTime> usedAt;  // reserved; new links leave it empty

    static MetaCardProject fromRow(const MetaCardProjectRow& row);
    // The values to insert: the card and project ids; used_at stays NULL, and the row's id and
    // created time are made at insert.
    MetaCardProjectRowValues toRow() const;

    friend bool operator==(const MetaCardProject&, const MetaCardProject&) = default;
};
