/*
 * Linux-only start-up step that fixes TZ to the system zone file.
 */
#include "shell/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace LocalTimeZone {

void useCachedZone() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        // Makes the C library read the new TZ now, before any conversion.
        tzset();
    }
#endif
}

}  // namespace LocalTimeZone
