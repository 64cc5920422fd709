/*
 * Builds, once, a table from every UTF-16 unit to its canonical form, and uses it to fold, compare
 * and turn text into search bytes. For UTF-8 input, foldsAny first scans the bytes, consulting a
 * per-64-unit block summary before the table. When the text is well-formed and nothing in it
 * folds, searchBytes returns the input unchanged; otherwise the text is decoded and folded unit by
 * unit.
 */
#include "search/CaseFold.h"

#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Table = std::array<char16_t, 0x10000>;

// Tries each of the 65536 units. A result is kept only when toUpper yields one unit and, for a
// non-ASCII unit, a non-ASCII one, so a folded non-ASCII unit is never ASCII, which searchBytes
// relies on.
std::unique_ptr<Table> makeTable() {
    auto table = std::make_unique<Table>();
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        char16_t folded = char16_t(unit);
        if (unit < 0xD800 || unit > 0xDFFF) {
            const QString upper = QString(QChar(char16_t(unit))).toUpper();
            if (upper.size() == 1) {
                const char16_t candidate = upper.at(0).unicode();
                if (unit < 0x80 || candidate >= 0x80) {
                    folded = candidate;
                }
            }
        }
        (*table)[unit] = folded;
    }
    return table;
}

const Table& table() {
    // Built on the first call as a local static, which is initialised once even across threads,
    // and kept on the heap as 65536 two-byte entries.
    static const std::unique_ptr<Table> instance = makeTable();
    return *instance;
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Standard UTF-8: one byte below 0x80, two below 0x800, three below 0x10000, and four above.
// Example: U+00E9 gives 0xC3 0xA9.
void appendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// For each block of 64 characters (the characters sharing all UTF-8 bytes but the last): does
// any of them fold to another character?
struct FoldingBlocks {
    // 1024 flags, one per run of 64 units; a unit's flag is any[unit / 64].
    std::array<bool, 0x10000 / 64> any{};
    FoldingBlocks() {
        const Table& fold = table();
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            if (fold[unit] != unit) {
                any[unit / 64] = true;
            }
        }
    }
};

const FoldingBlocks& foldingBlocks() {
    static const FoldingBlocks blocks;
    return blocks;
}

// Walks well-formed UTF-8 and tells whether any character folds to another; false in `valid`
// when the bytes are not well-formed UTF-8 (then decoding would replace or drop bytes).
bool foldsAny(const QByteArray& utf8, bool& valid) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.constData());
    const auto* const end = p + utf8.size();
    const Table& fold = table();
    const auto& blocks = foldingBlocks().any;
    valid = true;
    // A leading byte order mark is dropped by decoding: treat the text as not plain.
    if (utf8.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        valid = false;
        return false;
    }
    while (p < end) {
        // Skip ASCII sixteen bytes at a time.
#if defined(__SSE2__)
        while (end - p >= 16 &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) {
            p += 16;
        }
#endif
        while (p < end && *p < 0x80) {
            ++p;
        }
        if (p >= end) {
            break;
        }
        const unsigned char b = *p;
        if (b >= 0xC2 && b <= 0xDF) {
            if (end - p < 2 || !isContinuation(p[1])) {
                valid = false;
                return false;
            }
            // Example: the bytes C3 A9 give (0x03 << 6) | 0x29 = U+00E9; the lead byte alone fixes
            // the 64-unit block.
            const char16_t cp = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            if (blocks[cp / 64] && fold[cp] != cp) {
                return true;
            }
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // Rejects truncated sequences, overlong forms after E0, and the surrogate range after
            // ED.
            if (end - p < 3 || !isContinuation(p[1]) || !isContinuation(p[2]) ||
                (b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] > 0x9F)) {
                valid = false;
                return false;
            }
            // The unit's block comes from the first two bytes, so the table is read only when that
            // block holds a folding unit.
            const unsigned block = ((b & 0x0F) << 6) | (p[1] & 0x3F);
            if (blocks[block]) {
                const char16_t cp = char16_t((block << 6) | (p[2] & 0x3F));
                if (fold[cp] != cp) {
                    return true;
                }
            }
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // The limits after F0 and F4 reject overlong forms and code points above U+10FFFF.
            if (end - p < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) ||
                !isContinuation(p[3]) || (b == 0xF0 && p[1] < 0x90) || (b == 0xF4 && p[1] > 0x8F)) {
                valid = false;
                return false;
            }
            p += 4;  // outside the BMP: surrogates fold to themselves
        } else {
            valid = false;
            return false;
        }
    }
    return false;
}

}  // namespace

namespace CaseFold {

char16_t canonical(char16_t unit) {
    return table()[unit];
}

QString fold(QStringView text) {
    const Table& fold = table();
    QString out(text.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        o[i] = fold[text[i].unicode()];
    }
    return out;
}

bool equal(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    const Table& fold = table();
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Compares canonical forms unit by unit. Texts of different lengths never match, so
        // "straße" and "STRASSE" differ.
        if (fold[a[i].unicode()] != fold[b[i].unicode()]) {
            return false;
        }
    }
    return true;
}

bool hasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (isHighSurrogate(u)) {
            // A pair advances past its low half, so that half is not reported as lone.
            if (i + 1 < text.size() && isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return true;
        }
        if (isLowSurrogate(u)) {
            return true;
        }
    }
    return false;
}

QByteArray searchBytes(QStringView text) {
    const Table& fold = table();
    QByteArray out;
    // A size estimate: ASCII keeps one byte per unit, while other units take two or three.
    out.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // ASCII bytes keep their case, leaving the byte comparison to ignore it.
        if (u < 0x80) {
            out.append(char(u));
        } else if (isHighSurrogate(u) && i + 1 < text.size() &&
                   isLowSurrogate(text[i + 1].unicode())) {
            const char16_t low = text[++i].unicode();
            // A pair becomes its code point, unfolded. Example: 0xD800 followed by 0xDC00 gives
            // 0x10000, written as four UTF-8 bytes.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        } else {
            appendUtf8(out, fold[u]);
        }
    }
    return out;
}

QByteArray searchBytes(const QByteArray& utf8) {
    bool valid = true;
    // The bytes come back unchanged only when the scan found nothing to fold and no invalid
    // sequence. ASCII needs no change, since searchBytes leaves it as it is.
    if (!foldsAny(utf8, valid) && valid) {
        return utf8;
    }
    return searchBytes(QString::fromUtf8(utf8));
}

}  // namespace CaseFold
