/*
 * Replaces Qt's message output with one bare line per message: just the text, with no category or
 * source location.
 */
#include "shell/Console.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace Console {
namespace {
void handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const QByteArray bytes = message.toUtf8();
    // Debug and info go to stdout, and warnings, critical and fatal messages go to stderr.
    FILE* out = (type == QtInfoMsg || type == QtDebugMsg) ? stdout : stderr;
    std::fprintf(out, "%s\n", bytes.constData());
    // Flushed at once so lines keep their order even when output is piped.
    std::fflush(out);
    if (type == QtFatalMsg) {
        // A fatal message ends the process right after its line is written.
        std::abort();
    }
}
}  // namespace

void install() {
    qInstallMessageHandler(handler);
}

}  // namespace Console
