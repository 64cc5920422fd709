#pragma once

#include <QString>
#include <QUrl>

// The application's own links: "cardloom://cards?id=" + a card id and "cardloom://tags?id=" + a
// tag id. The card view and the tag view copy them; the link handler opens them.
namespace UrlSchema {

inline constexpr const char* kScheme = "cardloom";
inline constexpr const char* kCardsHost = "cards";
inline constexpr const char* kTagsHost = "tags";

QString get_card_url(const QString& cardId);
QString get_tag_url(const QString& tagId);

// Whether `id` can be an identifier of ours: 1 to 64 characters of the URL-safe alphabet
// (letters, digits, "_" and "-"). Anything else names no card or tag, whatever it holds.
bool isPlausibleId(const QString& id);

}  // namespace UrlSchema
