/*
 * Shows a valid time in local time on tiles; an invalid time gives empty text.
 */
#include "browse/TimeFormat.h"

#include "model/HumanizedTime.h"

QString TimeFormat::humanizedTime(const QDateTime& time, bool withYear) const {
    if (!time.isValid()) {
        return {};
    }
    return ::humanizedTime(time.toLocalTime(), withYear);
}
