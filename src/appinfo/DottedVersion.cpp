/*
 * Compares version strings. Each is trimmed, loses one leading "v" or "V" and is split at dots.
 * The parts are compared in order, and a missing part counts as an empty one, which reads as 0.
 */
#include "appinfo/DottedVersion.h"

#include <QStringList>

#include <algorithm>

namespace DottedVersion {
namespace {

struct Part {
    QString digits;  // without leading zeros; empty for 0 or none
    QString suffix;
};

Part splitPart(const QString& text) {
    qsizetype end = 0;
    // Only ASCII digits count as the number; other Unicode digits start the suffix.
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128) {
        ++end;
    }
    QString digits = text.left(end);
    qsizetype zeros = 0;
    // Leading zeros are dropped, so "007" equals "7", and "0" ends up empty like a missing part.
    while (zeros < digits.size() && digits.at(zeros) == u'0') {
        ++zeros;
    }
    return {digits.mid(zeros), text.mid(end)};
}

// Any length of digits: a longer number (without leading zeros) is larger.
int compareDigits(const QString& a, const QString& b) {
    // Without leading zeros, the longer digit string is the larger number: "10" against "9" gives
    // 1.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Same length, so text order equals numeric order. The sign may be any size; compare turns it
    // into -1 or 1.
    return a.compare(b);
}

int comparePart(const QString& a, const QString& b) {
    const Part pa = splitPart(a);
    const Part pb = splitPart(b);
    if (const int byNumber = compareDigits(pa.digits, pb.digits); byNumber != 0) {
        return byNumber;
    }
    if (pa.suffix == pb.suffix) {
        return 0;
    }
    // "0" is a release, "0-beta" comes before it.
    if (pa.suffix.isEmpty()) {
        return 1;
    }
    if (pb.suffix.isEmpty()) {
        return -1;
    }
    // Two suffixes compare as text, so "0-alpha" sorts before "0-beta".
    return pa.suffix.compare(pb.suffix) < 0 ? -1 : 1;
}

QStringList partsOf(QString version) {
    version = version.trimmed();
    if (version.startsWith(u'v') || version.startsWith(u'V')) {
        version.remove(0, 1);
    }
    return version.split(u'.');
}

}  // namespace

int compare(const QString& a, const QString& b) {
    const QStringList pa = partsOf(a);
    const QStringList pb = partsOf(b);
    const qsizetype count = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < count; ++i) {
        // "1.9" against "1.9.0": the third parts are an empty string and "0", both empty digits
        // with no suffix, so the result is 0.
        const int c =
            comparePart(i < pa.size() ? pa.at(i) : QString(), i < pb.size() ? pb.at(i) : QString());
        if (c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace DottedVersion
