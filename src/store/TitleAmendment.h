#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// How a card gets a title no other card holds when its own is empty or already taken: the
// title, "_" and the time to the minute ("12-14 10:52"); when that is taken too, to the second;
// then a counter. An empty title becomes the time alone.
namespace TitleAmendment {

// Whether another card holds the title.
using Taken = std::function<bool(const QString& title)>;

QString amend(const QString& title, const QDateTime& now, const Taken& taken);

}  // namespace TitleAmendment
