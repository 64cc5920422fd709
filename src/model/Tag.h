#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A tag with the number of cards that carry it.
struct Tag {
    QString id;
    QString name;
    qint64 count = 0;
    QDateTime createdAt;
    QDateTime updatedAt;  // last time the tag was used or renamed

    QJsonObject toJson() const;
    // Absent or null keys keep the defaults; a value of the wrong type raises JsonFormatError.
    static Tag fromJson(const QJsonObject& object);
    // "Tag{id: ..., name: ..., createdAt: ..., updatedAt: ...}" (the count is left out).
    QString toString() const;

    friend bool operator==(const Tag&, const Tag&) = default;
};
