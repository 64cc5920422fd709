#pragma once

#include <QExplicitlySharedDataPointer>
#include <QJsonObject>
#include <QSharedData>
#include <QString>

// The short form of a card (id and title) in which the card repository first collects
// relations.
//
// Every card of the collection appears in the relation lists of its neighbours, so one value
// is a single pointer to an id-and-title record that those lists share: the repository makes
// one record per card it links to, not one per link.
class MetaCardReference {
public:
    MetaCardReference() = default;  // empty id and title
    MetaCardReference(QString id, QString title);

    const QString& id() const { return d ? d->id : empty(); }
    const QString& title() const { return d ? d->title : empty(); }
    // Default-constructed: no record behind it yet.
    bool isNull() const { return !d; }

    QJsonObject toJson() const;
    // Absent or null keys give empty texts; a value of another type raises JsonFormatError.
    static MetaCardReference fromJson(const QJsonObject& object);
    QString toString() const;

    friend bool operator==(const MetaCardReference& a, const MetaCardReference& b) {
        return a.d == b.d || (a.id() == b.id() && a.title() == b.title());
    }

private:
    struct Data : QSharedData {
        QString id;
        QString title;
    };
    static const QString& empty();

    QExplicitlySharedDataPointer<const Data> d;
};

size_t qHash(const MetaCardReference& reference, size_t seed = 0) noexcept;

// One shared pointer: lists of references grow by moving bytes.
Q_DECLARE_TYPEINFO(MetaCardReference, Q_RELOCATABLE_TYPE);
