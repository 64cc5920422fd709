#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// The process-wide development log: one logfmt line per message ("level=info msg=... key=value").
// Compiled in for development (debug) builds only; release builds stay silent. Plain console
// lines that every build prints go through qInfo() instead.
class Logger {
public:
    enum class Level { Debug, Info, Error };
    using Field = std::pair<QString, QString>;

    static bool enabled();

    void debug(const QString& message, std::initializer_list<Field> fields = {}) const {
        write(Level::Debug, message, fields);
    }
    void info(const QString& message, std::initializer_list<Field> fields = {}) const {
        write(Level::Info, message, fields);
    }
    void error(const QString& message, std::initializer_list<Field> fields = {}) const {
        write(Level::Error, message, fields);
    }

    // The logfmt line for a message, as the log writes it (without the trailing newline).
    static QString format(Level level, const QString& message, std::initializer_list<Field> fields);

private:
    void write(Level level, const QString& message, std::initializer_list<Field> fields) const;
};

extern const Logger logger;
