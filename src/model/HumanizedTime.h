#pragma once

#include <QDateTime>
#include <QString>

// The short time shown on card tiles: "03-05 14:07", or with the year "24-03-05 14:07"
// (local month, day, hours and minutes; seconds dropped).
QString humanizedTime(const QDateTime& time, bool withYear = false);
