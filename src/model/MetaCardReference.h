#pragma once

#include <QJsonObject>
#include <QString>

// The short form of a card (id and title) in which the card repository first collects
// relations.
struct MetaCardReference {
    QString id;
    QString title;

    QJsonObject toJson() const;
    // Absent or null keys give empty texts; a value of another type raises JsonFormatError.
    static MetaCardReference fromJson(const QJsonObject& object);
    QString toString() const;

    friend bool operator==(const MetaCardReference&, const MetaCardReference&) = default;
};

size_t qHash(const MetaCardReference& reference, size_t seed = 0) noexcept;

// Two implicitly shared texts: lists of references grow by moving bytes.
Q_DECLARE_TYPEINFO(MetaCardReference, Q_RELOCATABLE_TYPE);
