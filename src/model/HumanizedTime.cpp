#include "model/HumanizedTime.h"

#include "model/IsoDateTime.h"

QString humanizedTime(const QDateTime& time, bool withYear) {
    // Cut the ISO text of the local fields: from the two-digit year or from the month, up to
    // the seconds; the "T" becomes a blank.
    QString iso = IsoDateTime::format(time.toLocalTime());
    const qsizetype start = withYear ? 2 : 5;
    const qsizetype end = iso.lastIndexOf(u':');
    QString text = iso.mid(start, end - start);
    const qsizetype t = text.indexOf(u'T');
    if (t >= 0)
        text[t] = u' ';
    return text;
}
