/*
 * Builds what the card view shows and copies for one MetaCard: labelled count and time lines, the
 * card as Markdown, and links to a card or a tag.
 */
#include "browse/CardInfo.h"

namespace CardInfo {

QList<Line> lines(const MetaCard& card) {
    return {
        {QStringLiteral("Words: "), QString::number(card.words())},
        {QStringLiteral("Chars: "), QString::number(card.chars())},
        {QStringLiteral("Links: "), QString::number(card.references.size())},
        {QStringLiteral("Backlinks: "), QString::number(card.referenced.size())},
        {QStringLiteral("Parents: "), QString::number(card.from.size())},
        {QStringLiteral("Children: "), QString::number(card.to.size())},
        {QStringLiteral("Created at: "), fullTime(card.createdAt)},
        {QStringLiteral("Updated at: "), fullTime(card.updatedAt)},
    };
}

QString fullTime(const OptionalTime& time) {
    // A missing time yields an empty value rather than a placeholder.
    if (!time) {
        return {};
    }
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString markdown(const MetaCard& card) {
    // The title becomes a level-one heading, separated from the body by a blank line; an empty
    // body still leaves the trailing "\n\n".
    return QStringLiteral("# ") + card.title + QStringLiteral("\n\n") + card.content.toString();
}

QString cardUrl(const QString& id) {
    return QStringLiteral("cardloom://cards?id=") + id;
}

QString tagUrl(const QString& id) {
    return QStringLiteral("cardloom://tags?id=") + id;
}

}  // namespace CardInfo
