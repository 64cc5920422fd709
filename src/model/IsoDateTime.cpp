/*
 * Writes and reads the ISO 8601 date-time text of the JSON forms. format writes the QDateTime's
 * own date and clock fields, with no conversion and no zone. parse matches the whole text with one
 * pattern, builds and checks the date and clock, and turns a text with a zone into local time.
 */
#include "model/IsoDateTime.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace IsoDateTime {

QString format(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    // Years outside 0..9999 keep their sign and at least four digits.
    const int year = date.year();
    QString text;
    text.reserve(26);
    // Year 5 gives "0005", -44 gives "-0044", and 12345 gives "12345".
    if (year < 0)
        text += u'-';
    text += QString::number(qAbs(year)).rightJustified(4, u'0');
    text += u'-';
    text += QString::number(date.month()).rightJustified(2, u'0');
    text += u'-';
    text += QString::number(date.day()).rightJustified(2, u'0');
    text += u'T';
    text += QString::number(clock.hour()).rightJustified(2, u'0');
    text += u':';
    text += QString::number(clock.minute()).rightJustified(2, u'0');
    text += u':';
    text += QString::number(clock.second()).rightJustified(2, u'0');
    text += u'.';
    text += QString::number(clock.msec()).rightJustified(3, u'0');
    return text;
}

std::optional<QDateTime> parse(const QString& text) {
    // Groups 1 to 3 are the date; 4 to 7 are hour, minute, second and fraction; 8 is the whole
    // zone; 9 to 11 are its sign, hours and minutes. A zone can only follow a time.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                       R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.capturedView(1).toInt();
    const QDate date(year, m.capturedView(2).toInt(), m.capturedView(3).toInt());
    // Impossible dates such as month 13 or February 30 give nothing.
    if (!date.isValid())
        return std::nullopt;
    // An absent group gives an empty view, read as 0, so "2023-05-01" is midnight.
    const int hour = m.capturedView(4).toInt();
    const int minute = m.capturedView(5).toInt();
    const int second = m.capturedView(6).toInt();
    int msec = 0;
    const QStringView fraction = m.capturedView(7);
    // Only the first three fraction digits count, padded with zeros: ".5" gives 500 ms, ".12345"
    // gives 123.
    for (int i = 0; i < 3; ++i)
        msec = msec * 10 + (i < fraction.size() ? fraction[i].digitValue() : 0);
    const QTime clock(hour, minute, second, msec);
    if (!clock.isValid())
        return std::nullopt;
    // Without a zone the date and clock are taken as local time.
    if (!m.hasCaptured(8))
        return QDateTime(date, clock);
    int offsetSeconds = 0;
    if (m.hasCaptured(9)) {
        // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds and "-05:30" gives -19800; "Z"
        // captures no sign and leaves 0.
        offsetSeconds = m.capturedView(10).toInt() * 3600 + m.capturedView(11).toInt() * 60;
        if (m.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, clock, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

}  // namespace IsoDateTime
