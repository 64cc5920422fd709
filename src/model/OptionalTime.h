#pragma once

#include <QDateTime>

#include <optional>

// A time that may be absent, in the size of one QDateTime: the null QDateTime stands for "no
// time". Reads and writes like std::optional<QDateTime>, which is twice the size; every card
// holds two of them.
class OptionalTime {
public:
    OptionalTime() = default;
    OptionalTime(std::nullopt_t) {}  // NOLINT: converts like std::optional
    OptionalTime(QDateTime time) : m_time(std::move(time)) {}  // NOLINT
    OptionalTime(std::optional<QDateTime> time)                // NOLINT
        : m_time(time ? std::move(*time) : QDateTime()) {}

    OptionalTime& operator=(std::nullopt_t) {
        m_time = QDateTime();
        return *this;
    }

    bool has_value() const { return !m_time.isNull(); }
    explicit operator bool() const { return has_value(); }

    const QDateTime& operator*() const { return m_time; }
    const QDateTime* operator->() const { return &m_time; }
    const QDateTime& value() const {
        if (!has_value()) {
            throw std::bad_optional_access();
        }
        return m_time;
    }

    operator std::optional<QDateTime>() const {  // NOLINT
        return has_value() ? std::optional(m_time) : std::nullopt;
    }

    // As std::optional compares: two absent times are equal, an absent one equals no time.
    friend bool operator==(const OptionalTime& a, const OptionalTime& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_time == b.m_time);
    }
    friend bool operator==(const OptionalTime& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const OptionalTime& a, const QDateTime& b) {
        return a.has_value() && a.m_time == b;
    }

private:
    QDateTime m_time;
};
