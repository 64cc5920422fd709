#pragma once

#include <QByteArray>
#include <QtGlobal>

// A search word as search bytes (CaseFold::searchBytes), found in other search bytes with ASCII
// letters compared without case and every other byte exactly.
class ByteNeedle {
public:
    ByteNeedle() = default;
    explicit ByteNeedle(const QByteArray& bytes);

    qsizetype size() const { return m_lower.size(); }

    // The first position at or after `from` where the needle occurs in the `length` bytes at
    // `text`, or -1. The empty needle occurs at `from` (when `from` <= `length`).
    qsizetype findIn(const char* text, qsizetype length, qsizetype from = 0) const;
    qsizetype findIn(const QByteArray& text, qsizetype from = 0) const {
        return findIn(text.constData(), text.size(), from);
    }
    bool occursIn(const QByteArray& text) const { return findIn(text) >= 0; }

private:
    bool matchesAt(const unsigned char* text) const;

    QByteArray m_lower;      // ASCII letters in lower case
    QByteArray m_mask;       // 0x20 where the needle has an ASCII letter, else 0
    bool m_caseless = true;  // no ASCII letter: plain byte comparison
};
