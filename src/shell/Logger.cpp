/*
 * Holds the global logger and its level, which starts at Debug when CARDLOOM_DEV_LOG is defined
 * and Off otherwise, and builds logfmt lines and writes them to stderr.
 */
#include "shell/Logger.h"

#include <QDateTime>

#include <cstdio>

const Logger logger;

#ifdef CARDLOOM_DEV_LOG
std::atomic<int> Logger::s_level{int(Logger::Level::Debug)};
#else
std::atomic<int> Logger::s_level{int(Logger::Level::Off)};
#endif

namespace {

const char* levelName(Logger::Level level) {
    switch (level) {
        case Logger::Level::Debug:
            return "debug";
        case Logger::Level::Info:
            return "info";
        case Logger::Level::Error:
            return "error";
        // write never passes Off, since isEnabled rejects it; it falls through to info.
        case Logger::Level::Off:
            break;
    }
    return "info";
}

// A logfmt value: bare when it is a plain word, otherwise quoted with \" \\ \n escaped.
QString quoted(const QString& value) {
    // An empty value never counts as plain, so it is written as a pair of quotes.
    bool plain = !value.isEmpty();
    for (QChar c : value) {
        // A space, quote, equals sign, backslash or control character forces quoting: hello stays
        // bare, while a b becomes "a b".
        if (c.isSpace() || c == u'"' || c == u'=' || c == u'\\' || c.unicode() < 0x20) {
            plain = false;
            break;
        }
    }
    if (plain) {
        return value;
    }
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    for (QChar c : value) {
        switch (c.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            // Control characters other than newline, return and tab are copied as they are.
            default:
                out += c;
        }
    }
    out += u'"';
    return out;
}

}  // namespace

QString Logger::format(Level level, const QString& message, std::initializer_list<Field> fields) {
    // Local time to the millisecond, the level name and the message come first; fields follow in
    // the order given, with their keys unquoted.
    QString line = QLatin1String("time=") +
                   QDateTime::currentDateTime().toString(Qt::ISODateWithMs) +
                   QLatin1String(" level=") + QLatin1String(levelName(level)) +
                   QLatin1String(" msg=") + quoted(message);
    for (const auto& [key, value] : fields) {
        line += u' ' + key + u'=' + quoted(value);
    }
    return line;
}

void Logger::write(Level level, const QString& message, std::initializer_list<Field> fields) const {
    if (!isEnabled(level)) {
        return;
    }
    // The line is built only after the level check, so a disabled level costs just that check.
    const QByteArray bytes = format(level, message, fields).toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}
