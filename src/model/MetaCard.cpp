/*
 * Builds cards from and into their JSON objects and text form, and answers questions about one
 * card: the titles its content references, its word and character counts, its tags and parents,
 * its relation lists compared by title, and the cards below it. Relations are read and written as
 * short cards holding only an id and a title. The descendant walk looks cards up by id, in a
 * caller's list or through a caller's function, and follows `to` links breadth first.
 */
#include "model/MetaCard.h"

#include "model/HumanizedTime.h"
#include "model/IsoDateTime.h"
#include "model/JsonFormatError.h"
#include "model/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <deque>

namespace {

// An absent time is written as JSON null, which JsonRead reads back as absent.
QJsonValue timeToJson(const std::optional<QDateTime>& time) {
    if (!time)
        return QJsonValue::Null;
    return IsoDateTime::format(*time);
}

QString timeToText(const std::optional<QDateTime>& time) {
    return time ? IsoDateTime::format(*time) : QStringLiteral("null");
}

// Named as the object in every error raised here.
const QString kWhat = QStringLiteral("MetaCard");

[[noreturn]] void wrongType(const QString& key, const QString& expected, const QJsonValue& value) {
    JsonRead::wrongType(kWhat, key, expected, value);
}

std::optional<QJsonValue> present(const QJsonObject& object, QLatin1StringView key) {
    return JsonRead::present(object, key);
}

QStringList readTags(const QJsonObject& object) {
    const auto value = present(object, QLatin1StringView("tags"));
    if (!value)
        return {};
    // Raises when the value is not an array, and also for any element that is not a string, naming
    // that element's own type.
    if (!value->isArray())
        wrongType(QStringLiteral("tags"), QStringLiteral("array"), *value);
    const QJsonArray array = value->toArray();
    QStringList tags;
    tags.reserve(array.size());
    for (const QJsonValue& tag : array) {
        if (!tag.isString())
            wrongType(QStringLiteral("tags"), QStringLiteral("array of strings"), tag);
        tags.append(tag.toString());
    }
    return tags;
}

// Each element is read as a card object (so its fields are checked as a card's are); the list
// keeps its id and title.
CardLinks readLinks(const QJsonObject& object, QLatin1StringView key) {
    // An element without an id gets a newly drawn one, because fromJson draws it.
    const auto value = present(object, key);
    if (!value)
        return {};
    if (!value->isArray())
        wrongType(key, QStringLiteral("array"), *value);
    const QJsonArray array = value->toArray();
    CardLinks links;
    // Reserved exactly, so the appends below never regrow the block.
    links.reserve(array.size());
    for (const QJsonValue& card : array) {
        if (!card.isObject())
            wrongType(key, QStringLiteral("array of objects"), card);
        links.append(MetaCard::fromJson(card.toObject()).reference());
    }
    return links;
}

MetaCard shortCard(const MetaCardReference& link) {
    // Only id and title are set; when written out, every other field keeps its default.
    return MetaCard{.id = link.id(), .title = link.title()};
}

QJsonArray linksToJson(const CardLinks& links) {
    QJsonArray array;
    for (const MetaCardReference& link : links)
        array.append(shortCard(link).toJson());
    return array;
}

QString linksToText(const CardLinks& links) {
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += shortCard(links[i]).toString();
    }
    text += u']';
    return text;
}

qsizetype blankPieces(const QString& text) {
    // Counts blanks after trimming, plus one: "a b" gives 2, "a  b" gives 3, and an empty text
    // gives 1.
    return text.trimmed().count(u' ') + 1;
}

bool isLineTerminator(QChar c) {
    // These are the characters a JavaScript regular expression's "." does not match.
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

}  // namespace

QJsonObject MetaCard::toJson() const {
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("title"), title);
    object.insert(QLatin1StringView("content"), content.toString());
    object.insert(QLatin1StringView("createdAt"), timeToJson(createdAt));
    object.insert(QLatin1StringView("updatedAt"), timeToJson(updatedAt));
    object.insert(QLatin1StringView("tags"), QJsonArray::fromStringList(tags));
    object.insert(QLatin1StringView("from"), linksToJson(from));
    object.insert(QLatin1StringView("references"), linksToJson(references));
    object.insert(QLatin1StringView("referenced"), linksToJson(referenced));
    object.insert(QLatin1StringView("to"), linksToJson(to));
    return object;
}

MetaCard MetaCard::fromJson(const QJsonObject& object) {
    // No random id is drawn when the object names one.
    auto id = JsonRead::text(kWhat, object, QLatin1StringView("id"));
    // An absent id gets a fresh random one; an id of another type raises.
    MetaCard card{.id = id ? std::move(*id) : Id::newId()};
    // Title and content are set only when present; an absent one keeps the card's default.
    if (auto value = JsonRead::text(kWhat, object, QLatin1StringView("title")))
        card.title = std::move(*value);
    if (auto value = JsonRead::text(kWhat, object, QLatin1StringView("content")))
        card.content = std::move(*value);
    // Absent times stay empty; a date-time text that does not parse raises JsonFormatError.
    card.createdAt = JsonRead::time(kWhat, object, QLatin1StringView("createdAt"));
    card.updatedAt = JsonRead::time(kWhat, object, QLatin1StringView("updatedAt"));
    card.tags = readTags(object);
    card.from = readLinks(object, QLatin1StringView("from"));
    card.references = readLinks(object, QLatin1StringView("references"));
    card.referenced = readLinks(object, QLatin1StringView("referenced"));
    card.to = readLinks(object, QLatin1StringView("to"));
    return card;
}

MetaCard MetaCard::clone() const {
    // A full round trip through JSON, so each non-empty relation list is rebuilt into a new block.
    return fromJson(toJson());
}

MetaCard MetaCard::copyWith(QStringList newTags) const {
    // A plain copy: the relation lists share their blocks with this card's until either is
    // changed.
    MetaCard card = *this;
    card.tags = std::move(newTags);
    return card;
}

QString MetaCard::toString() const {
    return QStringLiteral("MetaCard{id: ") + id + QStringLiteral(", title: ") + title +
           QStringLiteral(", content: ") + content.toString() + QStringLiteral(", createdAt: ") +
           timeToText(createdAt) + QStringLiteral(", updatedAt: ") + timeToText(updatedAt) +
           QStringLiteral(", tags: [") + tags.join(QStringLiteral(", ")) +
           QStringLiteral("], from: ") + linksToText(from) + QStringLiteral(", references: ") +
           linksToText(references) + QStringLiteral(", referenced: ") + linksToText(referenced) +
           QStringLiteral(", to: ") + linksToText(to) + u'}';
}

CardLinks MetaCard::referencesOf(const QList<MetaCard>& cards) {
    CardLinks links;
    // Reserved exactly, one entry per card.
    links.reserve(cards.size());
    for (const MetaCard& card : cards)
        links.append(card.reference());
    return links;
}

QStringList MetaCard::referenceTitles() const {
    return referenceTitlesOf(content.toString());
}

QStringList MetaCard::referenceTitlesOf(const QString& content) {
    // The matches of /\[\[(.*?)\]\]/g, where "." matches no line terminator: from each "[[",
    // the nearest "]]" before the end of the line. When the line ends first, no start before
    // that line end can match either, so scanning resumes after it.
    QStringList titles;
    const QChar* s = content.constData();
    const qsizetype n = content.size();
    qsizetype i = 0;
    // A match needs at least four characters from i; "[[]]" gives an empty title.
    while (i + 3 < n) {
        if (s[i] != u'[' || s[i + 1] != u'[') {
            ++i;
            continue;
        }
        qsizetype j = i + 2;
        // Stops at a line terminator, at the first "]]", or one character short of the end.
        while (j + 1 < n && !isLineTerminator(s[j]) && !(s[j] == u']' && s[j + 1] == u']'))
            ++j;
        if (j + 1 < n && s[j] == u']' && s[j + 1] == u']') {
            // In "x [[a]] y", the "[[" at 2 and the "]]" at 5 give "a", and scanning resumes at 7.
            titles.append(content.mid(i + 2, j - i - 2));
            i = j + 2;
        } else if (j + 1 < n) {
            // For "[[a", a line break, then "[[b]]", only "b" is found: the first "[[" meets the
            // line end at 3 and scanning resumes at 4.
            i = j + 1;  // a line terminator at j
        } else {
            break;  // no "]]" before the end
        }
    }
    return titles;
}

qsizetype MetaCard::words() const {
    // Each part counts at least one piece, so a card with an empty title and content counts 2.
    return blankPieces(title) + blankPieces(content.toString());
}

qsizetype MetaCard::chars() const {
    return title.trimmed().size() + content.toString().trimmed().size();
}

QString MetaCard::compactContent() const {
    QString text = content.toString();
    // Only line feeds become blanks; other line terminators stay.
    text.replace(u'\n', u' ');
    return text.trimmed();
}

QStringList MetaCard::fromIds() const {
    QStringList ids;
    ids.reserve(from.size());
    for (const MetaCardReference& card : from)
        ids.append(card.id());
    return ids;
}

QString MetaCard::humanizedCreatedAt() const {
    return humanizedTime(createdAt.value());
}

QString MetaCard::humanizedUpdatedAt() const {
    return humanizedTime(updatedAt.value());
}

QString MetaCard::humanizedCreatedAtWithYear() const {
    return humanizedTime(createdAt.value(), true);
}

QString MetaCard::humanizedUpdatedAtWithYear() const {
    return humanizedTime(updatedAt.value(), true);
}

MetaCard::Links MetaCard::unionOf(std::initializer_list<Links> lists) {
    Links result;
    // Deduplicated by title, not id: the first card with a title wins, in list order and then
    // entry order. For from [A, B] and references [B, C] the result is [A, B, C].
    QSet<QString> seen;
    for (const Links& list : lists) {
        for (const MetaCardReference& card : list) {
            if (!seen.contains(card.title())) {
                seen.insert(card.title());
                result.append(card);
            }
        }
    }
    return result;
}

MetaCard::Links MetaCard::intersectionOf(const Links& cards, const Links& others) {
    Links result;
    // An empty side gives an empty result without building the set.
    if (cards.isEmpty() || others.isEmpty())
        return result;
    QSet<QString> titles;
    titles.reserve(others.size());
    for (const MetaCardReference& card : others)
        titles.insert(card.title());
    // Keeps the order and any repeats of `cards`.
    for (const MetaCardReference& card : cards) {
        if (titles.contains(card.title()))
            result.append(card);
    }
    return result;
}

MetaCard::Links MetaCard::differenceOf(const Links& cards, std::initializer_list<Links> others) {
    QSet<QString> titles;
    for (const Links& list : others) {
        for (const MetaCardReference& card : list)
            titles.insert(card.title());
    }
    // With nothing to remove, `cards` is returned as it is, still sharing its block.
    if (titles.isEmpty())
        return cards;
    Links result;
    for (const MetaCardReference& card : cards) {
        if (!titles.contains(card.title()))
            result.append(card);
    }
    return result;
}

MetaCard::Links MetaCard::toWithoutFrom() const {
    // Children that are not also parents, matched by title.
    return differenceOf(to, {from});
}

MetaCard::Links MetaCard::toDuped() const {
    // Children that are also parents or references, matched by title.
    return intersectionOf(to, unionOf({from, references}));
}

MetaCard::Links MetaCard::toDeduped() const {
    // Children that are neither parents nor references.
    return differenceOf(to, {from, references});
}

MetaCard::Links MetaCard::referencedDuped() const {
    // Backlinks also found among parents, references or children.
    return intersectionOf(referenced, unionOf({from, references, to}));
}

MetaCard::Links MetaCard::referencedDeduped() const {
    // Backlinks found among none of parents, references or children.
    return differenceOf(referenced, {from, references, to});
}

void MetaCard::addTag(const QString& name) {
    // The name is trimmed first; empty names and tags already held are ignored.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || tags.contains(trimmed))
        return;
    tags.append(trimmed);
}

void MetaCard::removeTag(const QString& name) {
    // Only the first tag equal to the trimmed name is removed.
    tags.removeOne(name.trimmed());
}

void MetaCard::addFrom(const MetaCardReference& card) {
    // Parents are matched by id here, unlike the title-matched set operations above.
    for (const MetaCardReference& parent : std::as_const(from)) {
        if (parent.id() == card.id())
            return;
    }
    from.append(card);
}

void MetaCard::removeFrom(const MetaCardReference& card) {
    // Every parent with that id is removed.
    from.removeIf([&](const MetaCardReference& parent) { return parent.id() == card.id(); });
}

namespace {

template <typename Lookup>
QList<MetaCard> descendants(const MetaCard& self, Lookup find, bool includeReferences) {
    QSet<QString> visited;
    QList<MetaCard> result;
    // The queue holds pointers: to this card, then to cards owned by the index.
    std::deque<const MetaCard*> queue{&self};
    while (!queue.empty()) {
        const MetaCard* card = queue.front();
        queue.pop_front();
        const qsizetype seen = visited.size();
        visited.insert(card->id);
        // Already visited: a card can be queued twice when two parents name it before it is taken.
        if (visited.size() == seen)
            continue;
        // The result holds the version `find` gives, not the queued one; a card `find` does not
        // know is left out, this card included.
        if (const MetaCard* full = find(card->id))
            result.append(*full);
        for (const MetaCardReference& child : card->to) {
            if (visited.contains(child.id()))
                continue;
            // Children `find` does not know are neither listed nor followed.
            if (const MetaCard* full = find(child.id()))
                queue.push_back(full);
        }
    }
    if (!includeReferences)
        return result;
    QList<MetaCard> nearby;
    // Goes one level only: references and backlinks of the descendants are added but not followed
    // further, and ids already visited are skipped.
    auto visit = [&](const CardLinks& cards) {
        for (const MetaCardReference& card : cards) {
            const qsizetype seen = visited.size();
            visited.insert(card.id());
            if (visited.size() == seen)
                continue;
            if (const MetaCard* full = find(card.id()))
                nearby.append(*full);
        }
    };
    for (const MetaCard& card : std::as_const(result)) {
        visit(card.references);
        visit(card.referenced);
    }
    // Referenced cards come after all descendants.
    result.append(nearby);
    return result;
}

}  // namespace

QList<MetaCard> MetaCard::descendantsWithSelf(const QList<MetaCard>& allCards,
                                              bool includeReferences) const {
    // Pointers into `allCards`, used only during this call; with a repeated id, the last card
    // wins.
    QHash<QString, const MetaCard*> index;
    index.reserve(allCards.size());
    for (const MetaCard& card : allCards)
        index.insert(card.id, &card);
    return descendants(
        *this, [&](const QString& cardId) { return index.value(cardId, nullptr); },
        includeReferences);
}

QList<MetaCard> MetaCard::descendantsWithSelf(
    const std::function<const MetaCard*(const QString&)>& find, bool includeReferences) const {
    return descendants(*this, find, includeReferences);
}

bool operator==(const MetaCard& a, const MetaCard& b) {
    return a.id == b.id && a.title == b.title && a.content == b.content &&
           a.createdAt == b.createdAt && a.updatedAt == b.updatedAt &&
           a.tags.isSharedWith(b.tags) && a.from.isSharedWith(b.from) &&
           a.references.isSharedWith(b.references) && a.referenced.isSharedWith(b.referenced) &&
           a.to.isSharedWith(b.to);
}

size_t qHash(const MetaCard& card, size_t seed) noexcept {
    // Only id and title are hashed, and operator== compares both, so equal cards hash alike.
    return qHashMulti(seed, card.id, card.title);
}
