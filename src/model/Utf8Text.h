#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

// A text kept as UTF-8 bytes: a card body. Bodies are read straight from the store's UTF-8
// without decoding, and a collection of mostly Latin text takes about half the memory it would
// take as QString. It reads and writes as a QString wherever one is expected: the conversion
// decodes (or encodes) the whole text, so code that works on a body converts it once.
//
// The decoded length is counted once, when the text is made (its bytes are at hand then), and
// kept: sorting many cards by the length of their bodies reads it without touching the bodies.
class Utf8Text {
public:
    Utf8Text() = default;
    Utf8Text(const QString& text)  // NOLINT: stands for a QString
        : m_bytes(text.toUtf8()), m_utf16Size(utf16Length(m_bytes)) {}
    Utf8Text(const char* utf8)  // NOLINT: literals
        : m_bytes(utf8), m_utf16Size(utf16Length(m_bytes)) {}

    // Takes the bytes as they are; invalid sequences decode as QString::fromUtf8 decodes them.
    static Utf8Text fromUtf8(QByteArray bytes) {
        Utf8Text text;
        text.m_bytes = std::move(bytes);
        text.m_utf16Size = utf16Length(text.m_bytes);
        return text;
    }

    // Length of a UTF-8 text in UTF-16 code units, as QString::fromUtf8 would decode it.
    static qsizetype utf16Length(const QByteArray& utf8);

    QString toString() const { return QString::fromUtf8(m_bytes); }
    operator QString() const { return toString(); }  // NOLINT: a body reads as a QString
    const QByteArray& utf8() const { return m_bytes; }

    bool isEmpty() const { return m_bytes.isEmpty(); }
    // The length of the decoded text, in UTF-16 code units.
    qsizetype utf16Size() const { return m_utf16Size; }

    friend bool operator==(const Utf8Text& a, const Utf8Text& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const Utf8Text& a, const Utf8Text& b) { return !(a == b); }
    // Compares the decoded text (a leading byte order mark or invalid bytes decode as they
    // would be shown).
    friend bool operator==(const Utf8Text& a, const QString& b) { return a.toString() == b; }
    friend bool operator!=(const Utf8Text& a, const QString& b) { return !(a == b); }
    friend bool operator==(const QString& a, const Utf8Text& b) { return b == a; }
    friend bool operator!=(const QString& a, const Utf8Text& b) { return !(b == a); }
    friend bool operator==(const Utf8Text& a, const char* b) { return a == QString::fromUtf8(b); }
    friend bool operator!=(const Utf8Text& a, const char* b) { return !(a == b); }

private:
    QByteArray m_bytes;
    qsizetype m_utf16Size = 0;
};

Q_DECLARE_TYPEINFO(Utf8Text, Q_RELOCATABLE_TYPE);

inline size_t qHash(const Utf8Text& text, size_t seed = 0) noexcept {
    return qHash(text.utf8(), seed);
}
