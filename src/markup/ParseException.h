#pragma once

#include <QString>

#include <exception>

// Raised by TextParser when a closing mark is missing where the parse expects it (a reference
// that opens inside an emphasis span and closes after the span's closing marks: "*[[a*]]").
class ParseException : public std::exception {
public:
    ParseException(QString expected, QString found);

    // The pattern that had to match, e.g. "\*\*".
    const QString& expected() const { return m_expected; }
    // The body from the failing offset to its end.
    const QString& found() const { return m_found; }
    // "Expect [" + expected + "], found [" + first 100 characters of found + "...]"
    const QString& message() const { return m_message; }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_expected;
    QString m_found;
    QString m_message;
    QByteArray m_what;
};
