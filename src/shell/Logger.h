#pragma once

#include <QString>

#include <atomic>
#include <concepts>
#include <initializer_list>
#include <utility>

// The process-wide development log: one logfmt line per message ("level=info msg=... key=value").
// Development (debug) builds write every level; release builds stay silent (level Off). Plain
// console lines that every build prints go through qInfo() instead.
//
// A message that takes work to build (a card's text form, joined lists) is passed as a
// function returning it, which runs only when its level is written:
//     logger.info([&] { return QStringLiteral("saved ") + card.toString(); });
class Logger {
public:
    enum class Level { Debug, Info, Error, Off };
    using Field = std::pair<QString, QString>;

    // The lowest level written; Off writes nothing.
    static Level level() { return Level(s_level.load(std::memory_order_relaxed)); }
    static void setLevel(Level level) { s_level.store(int(level), std::memory_order_relaxed); }
    static bool isEnabled(Level level) { return level != Level::Off && level >= Logger::level(); }

    void debug(const QString& message, std::initializer_list<Field> fields = {}) const {
        write(Level::Debug, message, fields);
    }
    void info(const QString& message, std::initializer_list<Field> fields = {}) const {
        write(Level::Info, message, fields);
    }
    void error(const QString& message, std::initializer_list<Field> fields = {}) const {
        write(Level::Error, message, fields);
    }

    template <std::invocable Build>
    void debug(Build&& build, std::initializer_list<Field> fields = {}) const {
        writeBuilt(Level::Debug, build, fields);
    }
    template <std::invocable Build>
    void info(Build&& build, std::initializer_list<Field> fields = {}) const {
        writeBuilt(Level::Info, build, fields);
    }
    template <std::invocable Build>
    void error(Build&& build, std::initializer_list<Field> fields = {}) const {
        writeBuilt(Level::Error, build, fields);
    }

    // The logfmt line for a message, as the log writes it (without the trailing newline).
    static QString format(Level level, const QString& message, std::initializer_list<Field> fields);

private:
    template <class Build>
    void writeBuilt(Level level, Build& build, std::initializer_list<Field> fields) const {
        if (isEnabled(level)) {
            write(level, QString(build()), fields);
        }
    }
    void write(Level level, const QString& message, std::initializer_list<Field> fields) const;

    static std::atomic<int> s_level;
};

extern const Logger logger;
