/*
 * Matches a byte needle with ASCII letters compared caselessly, by OR-ing each text byte with a
 * per-position mask and comparing the result with the lowered needle. findIn uses SSE2 to screen
 * candidate starts sixteen at a time on their first and last bytes, then confirms each candidate
 * through matchesAt. A scalar loop covers the remaining starts, or the whole range when SSE2 is
 * absent.
 */
#include "search/ByteNeedle.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isAsciiLetter(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

ByteNeedle::ByteNeedle(const QByteArray& bytes)
    : m_lower(bytes.size(), Qt::Uninitialized), m_mask(bytes.size(), Qt::Uninitialized) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool letter = isAsciiLetter(b);
        // OR with 0x20 lowers an ASCII capital, so 'A' (0x41) becomes 'a' (0x61). For a needle
        // byte 'a', only the text bytes 0x41 and 0x61 then equal lower[i].
        m_mask[i] = char(letter ? 0x20 : 0);
        m_lower[i] = char(letter ? (b | 0x20) : b);
        // Stays true only when no byte is a letter, which lets matchesAt use memcmp.
        m_caseless = m_caseless && !letter;
    }
}

bool ByteNeedle::matchesAt(const unsigned char* text) const {
    const auto* lower = reinterpret_cast<const unsigned char*>(m_lower.constData());
    if (m_caseless) {
        return std::memcmp(text, lower, size_t(m_lower.size())) == 0;
    }
    const auto* mask = reinterpret_cast<const unsigned char*>(m_mask.constData());
    for (qsizetype i = 0; i < m_lower.size(); ++i) {
        if ((text[i] | mask[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

qsizetype ByteNeedle::findIn(const char* text, qsizetype length, qsizetype from) const {
    const qsizetype n = m_lower.size();
    if (from < 0) {
        from = 0;
    }
    if (n == 0) {
        // An empty needle matches at from itself. Example: with 3 bytes of text, from 3 gives 3
        // and from 4 gives -1.
        return from <= length ? from : -1;
    }
    if (length - from < n) {
        return -1;
    }
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto* lower = reinterpret_cast<const unsigned char*>(m_lower.constData());
    const auto* mask = reinterpret_cast<const unsigned char*>(m_mask.constData());
    const qsizetype lastStart = length - n;  // the last position a match can start at
    qsizetype i = from;
#if defined(__SSE2__)
    // Candidates are the positions whose first and last bytes fit; sixteen positions at a time.
    const __m128i firstMask = _mm_set1_epi8(char(mask[0]));
    const __m128i firstByte = _mm_set1_epi8(char(lower[0]));
    const __m128i lastMask = _mm_set1_epi8(char(mask[n - 1]));
    const __m128i lastByte = _mm_set1_epi8(char(lower[n - 1]));
    // All sixteen starts in a block are at most lastStart, so both loads end at or before byte
    // length-1. Example: with length 40 and n 5, the blocks start at 0 and 16, then the scalar
    // loop tries 32 to 35.
    for (; i + 15 <= lastStart; i += 16) {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + n - 1));
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, firstMask), firstByte),
                          _mm_cmpeq_epi8(_mm_or_si128(lasts, lastMask), lastByte));
        unsigned bits = unsigned(_mm_movemask_epi8(hits));
        while (bits != 0) {
            // The lowest set bit is taken first, so candidates are confirmed left to right and the
            // first match returned is the leftmost.
            const int offset = __builtin_ctz(bits);
            if (matchesAt(t + i + offset)) {
                return i + offset;
            }
            bits &= bits - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i) {
        if ((t[i] | mask[0]) == lower[0] && matchesAt(t + i)) {
            return i;
        }
    }
    return -1;
}
