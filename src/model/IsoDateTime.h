#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The ISO 8601 text of a local date-time as the JSON forms write it:
// "2023-05-01T10:20:30.000" (milliseconds always; microseconds would follow only when not zero,
// and QDateTime holds none).
namespace IsoDateTime {

QString format(const QDateTime& time);

// Reads an ISO 8601 date-time: a date ("2023-05-01" or "20230501"), optionally followed by "T"
// or a blank and a time of hours, minutes, seconds and a fraction ("." or ","; digits past the
// millisecond are dropped), optionally with a zone ("Z", "+02:00", "-0530"). A text with a zone
// is turned into local time. Returns nothing when the text is not such a date-time.
std::optional<QDateTime> parse(const QString& text);

}  // namespace IsoDateTime
