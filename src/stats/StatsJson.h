#pragma once

#include <QJsonObject>

class Stats;

// The computed statistics as one JSON object keyed by the field names: the scalars as numbers,
// "firstCreatedDate" as "YYYY-MM-DD", "heatMapStartDate" as the local "YYYY-MM-DDTHH:MM:SS", the
// three day maps as objects keyed by "YYYY-MM-DD", and the four series as arrays of
// {"date", "count", "total"} by date ascending. Other programs read this form: keep it.
namespace StatsJson {

QJsonObject toJson(const Stats& stats);

}  // namespace StatsJson
