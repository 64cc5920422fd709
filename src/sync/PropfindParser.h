#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Reads a WebDAV multistatus answer to PROPFIND by namespace (servers pick their own prefixes
// for "DAV:"). Only properties of a propstat whose status is 200 count.
namespace PropfindParser {

struct Entry {
    QString path;  // the href's path, percent-decoded
    bool isCollection = false;
    std::optional<QDateTime> lastModified;  // local time
    std::optional<qint64> contentLength;
    QString displayName;
};

// Fails (throws std::runtime_error) when the XML is malformed or not a multistatus.
QList<Entry> parse(const QByteArray& xml);

// An HTTP date ("Tue, 15 Dec 2026 04:02:05 GMT", also the older RFC 850 and asctime forms,
// and ISO 8601) as a local time; none when it does not read as one.
std::optional<QDateTime> parseHttpDate(const QString& text);

}  // namespace PropfindParser
