/*
 * Builds and reads the names of cloud backup copies from a twelve-digit local time stamp and the
 * platform. The clock behind now is a function-local static that tests may fill; while it is
 * empty, the current time is used. extractDatetimeFromFilename reads the stamp back from anywhere
 * in a name, so it works whatever the prefix or suffix.
 */
#include "sync/BackupFileName.h"

#include "shell/FeatureToggle.h"

namespace BackupFileName {
namespace {

std::function<QDateTime()>& clock() {
    // A function-local static exists from its first use, whatever the order in which static
    // objects are initialised.
    static std::function<QDateTime()> value;
    return value;
}

int twoDigits(const QString& text, qsizetype at) {
    // Expects two decimal digits at `at` and `at`+1; the only caller passes positions inside a run
    // of digits.
    return text.at(at).digitValue() * 10 + text.at(at + 1).digitValue();
}

}  // namespace

QString platformSuffix() {
    switch (FeatureToggle::platform()) {
        case FeatureToggle::Platform::Android:
            return QStringLiteral("android");
        case FeatureToggle::Platform::IOS:
            return QStringLiteral("ios");
        case FeatureToggle::Platform::MacOS:
            return QStringLiteral("mac");
        case FeatureToggle::Platform::Windows:
            return QStringLiteral("win");
        case FeatureToggle::Platform::Linux:
            return QStringLiteral("linux");
        case FeatureToggle::Platform::Unknown:
            // Unknown falls through to the shared fallback after the switch, which also covers any
            // value not listed.
            break;
    }
    return QStringLiteral("unknown");
}

QString timestampString(const QDateTime& time) {
    // The time is converted to local time first, so a UTC time gives the same stamp as the same
    // moment in local time.
    return time.toLocalTime().toString(QStringLiteral("yyMMddHHmmss"));
}

QString timestampString() {
    return timestampString(now());
}

QString getBackupDbName(const QDateTime& time) {
    return QStringLiteral("cardloom_") + timestampString(time) + u'_' + platformSuffix();
}

QString completeName(const QDateTime& time, bool forRestore) {
    // The restore mark goes before .db, so the name still ends in the complete suffix and
    // isComplete accepts it.
    return getBackupDbName(time) + (forRestore ? QLatin1String(kRestoreMark) : QLatin1String()) +
           QLatin1String(kCompleteSuffix);
}

QString temporaryName(const QDateTime& time) {
    return getBackupDbName(time) + QLatin1String(kTemporarySuffix);
}

bool isComplete(const QString& name) {
    // A temporary name ends in .db.temp and not in .db, so isComplete and isTemporary never both
    // hold.
    return name.endsWith(QLatin1String(kCompleteSuffix));
}

bool isTemporary(const QString& name) {
    return name.endsWith(QLatin1String(kTemporarySuffix));
}

std::optional<QDateTime> extractDatetimeFromFilename(const QString& name) {
    qsizetype runStart = -1;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        // Only ASCII 0 to 9 count as digits; any other character, including other Unicode digits,
        // ends a run.
        const bool digit = i < name.size() && name.at(i) >= u'0' && name.at(i) <= u'9';
        if (digit) {
            if (runStart < 0) {
                runStart = i;
            }
            // The first twelve digits of a run are taken as soon as they are seen, so a
            // thirteen-digit run is read from its first twelve.
            if (i - runStart + 1 == 12) {
                const QDate date(2000 + twoDigits(name, runStart), twoDigits(name, runStart + 2),
                                 twoDigits(name, runStart + 4));
                const QTime time(twoDigits(name, runStart + 6), twoDigits(name, runStart + 8),
                                 twoDigits(name, runStart + 10));
                // An invalid stamp ends the search instead of moving on to a later run: month 13,
                // for example, gives none.
                if (!date.isValid() || !time.isValid()) {
                    return std::nullopt;
                }
                // Read back as local time, to match timestampString, which writes local time.
                return QDateTime(date, time, Qt::LocalTime);
            }
        } else {
            runStart = -1;
        }
    }
    return std::nullopt;
}

QDateTime now() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> clock_) {
    clock() = std::move(clock_);
}

}  // namespace BackupFileName
