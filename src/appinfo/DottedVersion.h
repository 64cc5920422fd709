#pragma once

#include <QString>

// Release versions written as dotted numbers ("1.9.0", "1.10.0", "2.0"). They compare number by
// number, so 1.10.0 is newer than 1.9.0; a missing part counts as 0 (1.9 equals 1.9.0) and a
// leading "v" is ignored. Within one part, digits compare as a number and whatever follows
// them as text, a part with a suffix ("0-beta") sorting before the plain number.
namespace DottedVersion {

// Negative when `a` is older than `b`, 0 when they are the same release, positive when newer.
int compare(const QString& a, const QString& b);

inline bool isNewer(const QString& candidate, const QString& installed) {
    return compare(candidate, installed) > 0;
}

}  // namespace DottedVersion
