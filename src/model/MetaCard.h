#pragma once

#include "model/CardLinks.h"
#include "model/Id.h"
#include "model/MetaCardReference.h"
#include "model/OptionalTime.h"
#include "model/Utf8Text.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

// A card in memory: its own text and times, its tag names and its relations to other cards.
// Build one with designated initializers, e.g. MetaCard{.id = id, .title = title}; a field not
// given takes its default, and a card built without an id gets a fresh one (so does a
// default-constructed card, e.g. what QHash::value gives for a missing key).
//
// The relation lists hold the short form of the related cards (id and title); their JSON form
// writes each entry as a card object with only those two fields filled, and reading one takes
// those two fields of each card object. Every member is implicitly shared, so copying a card or
// a list of cards costs reference counts, not the texts.
//
// Equality compares id, title, content and the two times by value and the five lists by
// identity (the same shared list), so a card that was rebuilt from the store compares unequal
// to the one it replaces even when nothing visible changed. Two empty lists that were never
// filled count as the same list.
class MetaCard {
public:
    QString id = Id::newId();
    QString title;
    Utf8Text content;        // kept as UTF-8; reads as a QString
    OptionalTime createdAt;  // none until the card is first stored
    OptionalTime updatedAt;
    QStringList tags;      // in the order they were added
    CardLinks from;        // parents
    CardLinks references;  // cards this body refers to with [[title]]
    CardLinks referenced;  // backlinks: cards whose bodies refer to this one
    CardLinks to;          // children

    // JSON form (drafts and cloning): "id", "title", "content", "createdAt", "updatedAt"
    // (ISO 8601 local time or null), "tags", "from", "references", "referenced", "to".
    QJsonObject toJson() const;
    // Absent or null keys take the defaults (no "id" gives a fresh id). A value of the wrong
    // type, or a time that is not ISO 8601, raises JsonFormatError.
    static MetaCard fromJson(const QJsonObject& object);

    // A deep copy, read back from this card's JSON form.
    MetaCard clone() const;
    // This card with another tag list; the relation lists stay shared.
    MetaCard copyWith(QStringList tags) const;

    // "MetaCard{id: ..., title: ..., content: ..., ...}" for log lines.
    QString toString() const;

    // The short form of this card, as relation lists hold it; a card stands for its short form
    // wherever one is expected (e.g. `card.from.append(parent)`).
    MetaCardReference reference() const { return MetaCardReference(id, title); }
    operator MetaCardReference() const { return reference(); }
    static CardLinks referencesOf(const QList<MetaCard>& cards);

    // --- Derived values

    // The titles the body refers to: the text between every "[[" and the nearest following
    // "]]" on the same line, left to right, repeats kept.
    QStringList referenceTitles() const;
    static QStringList referenceTitlesOf(const QString& content);

    bool hasTitle() const { return !title.isEmpty(); }
    bool hasContent() const { return !content.isEmpty(); }
    // Pieces of the trimmed title split at each blank plus those of the trimmed body (an empty
    // text is one piece, two blanks in a row make an empty piece).
    qsizetype words() const;
    // Trimmed title length plus trimmed body length, in UTF-16 code units.
    qsizetype chars() const;
    // The body on one line: line feeds become blanks, then trimmed.
    QString compactContent() const;
    QStringList fromIds() const;

    // Require the time to be present.
    QString humanizedCreatedAt() const;
    QString humanizedUpdatedAt() const;
    QString humanizedCreatedAtWithYear() const;
    QString humanizedUpdatedAtWithYear() const;

    // --- Relation sets, keyed by title (two cards are the same when their titles are equal)

    using Links = CardLinks;
    // The cards of every list in turn, each title once, first occurrence kept.
    static Links unionOf(std::initializer_list<Links> lists);
    // The cards of `cards` whose title occurs in `others`, in order, repeats kept.
    static Links intersectionOf(const Links& cards, const Links& others);
    // The cards of `cards` whose title occurs in none of `others`, in order, repeats kept.
    static Links differenceOf(const Links& cards, std::initializer_list<Links> others);

    // Children that are not also parents.
    Links toWithoutFrom() const;
    // Children also shown as parents or references / children shown only as children.
    Links toDuped() const;
    Links toDeduped() const;
    // Backlinks also shown as parents, references or children / shown only as backlinks.
    Links referencedDuped() const;
    Links referencedDeduped() const;

    // --- Editing (in place)

    // Trims the name; ignores an empty name or one already there; otherwise appends it.
    void addTag(const QString& name);
    // Trims the name and removes its first occurrence.
    void removeTag(const QString& name);
    // Appends the card as a parent unless a parent with its id is already there.
    void addFrom(const MetaCardReference& card);
    // Removes every parent with the card's id.
    void removeFrom(const MetaCardReference& card);

    // This card (as found in `allCards`) and then its descendants through `to`, breadth first,
    // each once even when the links form cycles; with `includeReferences`, then the cards one
    // reference away (references, then backlinks) from any of those. Cards missing from
    // `allCards` are left out.
    QList<MetaCard> descendantsWithSelf(const QList<MetaCard>& allCards,
                                        bool includeReferences) const;
    // The same over the cards `find` gives by id (nullptr for a card it does not have).
    QList<MetaCard> descendantsWithSelf(const std::function<const MetaCard*(const QString&)>& find,
                                        bool includeReferences) const;

    friend bool operator==(const MetaCard& a, const MetaCard& b);
};

// Every member is a relocatable Qt value, so lists of cards grow by moving bytes.
Q_DECLARE_TYPEINFO(MetaCard, Q_RELOCATABLE_TYPE);

size_t qHash(const MetaCard& card, size_t seed = 0) noexcept;
