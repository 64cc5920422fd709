/*
 * Builds a free title in up to three steps, asking taken() about each candidate: title_time, then
 * title_time:ss, then title_time:ss_2, _3 and so on, counting up until one is free.
 */
#include "store/TitleAmendment.h"

#include "model/HumanizedTime.h"

namespace TitleAmendment {

QString amend(const QString& title, const QDateTime& now, const Taken& taken) {
    const QString minute = (title.isEmpty() ? QString() : title + u'_') + humanizedTime(now);
    if (!taken(minute)) {
        return minute;
    }
    const QString second = minute + now.toLocalTime().toString(QStringLiteral(":ss"));
    QString candidate = second;
    for (int counter = 2; taken(candidate); ++counter) {
        candidate = second + u'_' + QString::number(counter);
    }
    return candidate;
}

}  // namespace TitleAmendment
