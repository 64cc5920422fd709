/*
 * Turns a "file:" address naming a local file into its path; any other text comes back unchanged.
 */
#include "backup/FilePlatform.h"

#include <QUrl>

QString FilePlatform::localPathOf(const QString& pathOrAddress) {
    if (pathOrAddress.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(pathOrAddress);
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return pathOrAddress;
}
