#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One card's membership of a project.
struct MetaCardProject {
    QString metaCardId;
    QString projectId;
    std::optional<QDateTime> usedAt;  // reserved; new links leave it empty

    friend bool operator==(const MetaCardProject&, const MetaCardProject&) = default;
};
