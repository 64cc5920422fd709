/*
 * Turns the XML body of a WebDAV PROPFIND answer into a list of entries and reads the HTTP date
 * forms its modification times use. `parse` checks the root, then walks response, propstat and
 * prop elements with one QXmlStreamReader. Each helper consumes exactly the element it starts on,
 * so the caller's loop goes on with that element's siblings. Elements are matched by namespace URI
 * and local name. Values from a propstat count only when its status is 2xx.
 */
#include "sync/PropfindParser.h"

#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <stdexcept>

namespace PropfindParser {
namespace {

// Compared against the namespace URI, not the prefix, so "D:", "d:" or a default namespace all
// match.
const QString kDav = QStringLiteral("DAV:");

bool isDav(const QXmlStreamReader& xml, QLatin1String name) {
    return xml.namespaceUri() == kDav && xml.name() == name;
}

// Trimmed because whitespace around the href text would become part of the path. Decoding turns
// "/a%20b/" into "/a b/".
QString decodedPath(const QString& href) {
    const QUrl url(href.trimmed(), QUrl::TolerantMode);
    return url.path(QUrl::FullyDecoded);
}

// Case-insensitive. Gives 1 to 12, or 0 for an unknown name, which makes the QDate invalid so that
// parseHttpDate gives none.
int monthNumber(const QString& name) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == QLatin1String(kMonths[i])) {
            return i + 1;
        }
    }
    return 0;
}

// Any 2xx counts: "HTTP/1.1 404 Not Found" fails, and so does an empty status from a propstat that
// had none.
bool statusIsOk(const QString& statusLine) {
    // "HTTP/1.1 200 OK"
    const QStringList parts = statusLine.simplified().split(u' ');
    return parts.size() >= 2 && parts.at(1).startsWith(u'2');
}

// The values of one prop, kept apart until its propstat's status is known.
struct PropValues {
    bool isCollection = false;
    std::optional<QDateTime> lastModified;
    std::optional<qint64> contentLength;
    QString displayName;
};

// Reads a <prop> element's children (the reader stands on its start).
PropValues readProp(QXmlStreamReader& xml) {
    PropValues values;
    // Returns false at the prop's end element, which ends the loop there. Each branch must consume
    // its element, or the loop would descend into it.
    while (xml.readNextStartElement()) {
        if (isDav(xml, QLatin1String("resourcetype"))) {
            // An empty resourcetype leaves the entry a file. Any DAV collection child marks it a
            // folder.
            while (xml.readNextStartElement()) {
                if (isDav(xml, QLatin1String("collection"))) {
                    values.isCollection = true;
                }
                xml.skipCurrentElement();
            }
        } else if (isDav(xml, QLatin1String("getlastmodified"))) {
            // A date that does not parse leaves the time unset rather than failing the listing.
            values.lastModified = parseHttpDate(xml.readElementText());
        } else if (isDav(xml, QLatin1String("getcontentlength"))) {
            bool ok = false;
            // A non-numeric length leaves the length unset.
            const qint64 length = xml.readElementText().trimmed().toLongLong(&ok);
            if (ok) {
                values.contentLength = length;
            }
        } else if (isDav(xml, QLatin1String("displayname"))) {
            // Child markup inside displayname gives its text instead of a reader error.
            values.displayName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            xml.skipCurrentElement();
        }
    }
    return values;
}

// Reads a <response> element (the reader stands on its start).
Entry readResponse(QXmlStreamReader& xml) {
    Entry entry;
    while (xml.readNextStartElement()) {
        if (isDav(xml, QLatin1String("href"))) {
            entry.path = decodedPath(xml.readElementText());
        } else if (isDav(xml, QLatin1String("propstat"))) {
            // Status may come before or after prop, so the values wait until the propstat ends.
            std::optional<PropValues> values;
            QString status;
            while (xml.readNextStartElement()) {
                if (isDav(xml, QLatin1String("prop"))) {
                    values = readProp(xml);
                } else if (isDav(xml, QLatin1String("status"))) {
                    status = xml.readElementText();
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Across several good propstats, the folder flag is OR-ed and the other fields are
            // overwritten only by present values. A later propstat cannot clear an earlier value.
            if (values && statusIsOk(status)) {
                entry.isCollection = entry.isCollection || values->isCollection;
                if (values->lastModified) {
                    entry.lastModified = values->lastModified;
                }
                if (values->contentLength) {
                    entry.contentLength = values->contentLength;
                }
                if (!values->displayName.isEmpty()) {
                    entry.displayName = values->displayName;
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return entry;
}

}  // namespace

QList<Entry> parse(const QByteArray& data) {
    QXmlStreamReader xml(data);
    QList<Entry> entries;
    // An empty body or another root element throws before any entry is read.
    if (!xml.readNextStartElement() || !isDav(xml, QLatin1String("multistatus"))) {
        throw std::runtime_error("The server's listing is not a WebDAV multistatus answer");
    }
    while (xml.readNextStartElement()) {
        if (isDav(xml, QLatin1String("response"))) {
            Entry entry = readResponse(xml);
            // Responses without an href have no path and are dropped.
            if (!entry.path.isEmpty()) {
                entries.append(std::move(entry));
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement also returns false on a reader error. Checking here makes a malformed
    // body throw instead of returning the entries read so far.
    if (xml.hasError()) {
        throw std::runtime_error("The server's listing is malformed: " +
                                 xml.errorString().toStdString());
    }
    return entries;
}

std::optional<QDateTime> parseHttpDate(const QString& text) {
    const QString value = text.simplified();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    // RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850 ("Sunday, 06-Nov-94 08:49:37 GMT")
    // and asctime ("Sun Nov  6 08:49:37 1994"), all in GMT.
    static const QRegularExpression kRfc1123(QStringLiteral(
        R"(^[A-Za-z]{3}, (\d{1,2}) ([A-Za-z]{3}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) (?:GMT|UTC|\+0000)$)"));
    static const QRegularExpression kRfc850(QStringLiteral(
        R"(^[A-Za-z]+, (\d{1,2})-([A-Za-z]{3})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
    static const QRegularExpression kAsctime(
        QStringLiteral(R"(^[A-Za-z]{3} ([A-Za-z]{3}) (\d{1,2}) (\d{2}):(\d{2}):(\d{2}) (\d{4})$)"));
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    QRegularExpressionMatch m;
    // RFC 1123 and RFC 850 capture day, month, year, hour, minute and second in the same order, so
    // one branch reads both.
    if ((m = kRfc1123.match(value)).hasMatch() || (m = kRfc850.match(value)).hasMatch()) {
        day = m.captured(1).toInt();
        month = monthNumber(m.captured(2));
        year = m.captured(3).toInt();
        if (m.captured(3).size() == 2) {
            // A two-digit year pivots at 70: 69 becomes 2069 and 70 becomes 1970.
            year += year < 70 ? 2000 : 1900;
        }
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        second = m.captured(6).toInt();
    } else if ((m = kAsctime.match(value)).hasMatch()) {
        // Asctime puts the month before the day and the year last.
        month = monthNumber(m.captured(1));
        day = m.captured(2).toInt();
        hour = m.captured(3).toInt();
        minute = m.captured(4).toInt();
        second = m.captured(5).toInt();
        year = m.captured(6).toInt();
    } else {
        // The last attempt. Offsets are read as Qt's ISO parser reads them, then the result is
        // converted to local time like the other forms.
        const QDateTime iso = QDateTime::fromString(value, Qt::ISODate);
        if (iso.isValid()) {
            return iso.toLocalTime();
        }
        return std::nullopt;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Rejects values the patterns let through, such as month 0, day 31 in a 30-day month, or hour
    // 25.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // The matched text is a GMT time, so it is built as UTC and then converted to local time for
    // Entry.
    return QDateTime(date, time, Qt::UTC).toLocalTime();
}

}  // namespace PropfindParser
