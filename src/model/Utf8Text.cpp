#include "model/Utf8Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace {

// How many bytes of a text are at or above each UTF-8 boundary.
struct ByteCounts {
    qsizetype atLeast80 = 0;
    qsizetype atLeastC0 = 0;
    qsizetype atLeastE0 = 0;
    qsizetype atLeastF0 = 0;
    qsizetype atLeastF8 = 0;

    void add(uchar b) {
        atLeast80 += b >= 0x80;
        atLeastC0 += b >= 0xC0;
        atLeastE0 += b >= 0xE0;
        atLeastF0 += b >= 0xF0;
        atLeastF8 += b >= 0xF8;
    }
};

#if defined(__SSE2__)
// Counts 16 bytes at a time into byte-wide counters, emptied into `counts` before they can
// overflow; returns how many bytes it took (a multiple of 16).
qsizetype countWide(const uchar* bytes, qsizetype n, ByteCounts& counts) {
    const __m128i flip = _mm_set1_epi8(char(0x80));
    // b >= X as a signed comparison of b ^ 0x80 with (X ^ 0x80) - 1.
    const __m128i above7F = _mm_set1_epi8(char(0x7F ^ 0x80));
    const __m128i aboveBF = _mm_set1_epi8(char(0xBF ^ 0x80));
    const __m128i aboveDF = _mm_set1_epi8(char(0xDF ^ 0x80));
    const __m128i aboveEF = _mm_set1_epi8(char(0xEF ^ 0x80));
    const __m128i aboveF7 = _mm_set1_epi8(char(0xF7 ^ 0x80));
    const __m128i zero = _mm_setzero_si128();
    const auto total = [&](__m128i counters) {
        const __m128i sums = _mm_sad_epu8(counters, zero);
        return qsizetype(_mm_cvtsi128_si32(sums)) + qsizetype(_mm_extract_epi16(sums, 4));
    };
    qsizetype i = 0;
    while (n - i >= 16) {
        __m128i c80 = zero, cC0 = zero, cE0 = zero, cF0 = zero, cF8 = zero;
        const qsizetype end = i + std::min<qsizetype>(255, (n - i) / 16) * 16;
        for (; i < end; i += 16) {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), flip);
            // A true comparison is -1: subtracting it counts one.
            c80 = _mm_sub_epi8(c80, _mm_cmpgt_epi8(v, above7F));
            cC0 = _mm_sub_epi8(cC0, _mm_cmpgt_epi8(v, aboveBF));
            cE0 = _mm_sub_epi8(cE0, _mm_cmpgt_epi8(v, aboveDF));
            cF0 = _mm_sub_epi8(cF0, _mm_cmpgt_epi8(v, aboveEF));
            cF8 = _mm_sub_epi8(cF8, _mm_cmpgt_epi8(v, aboveF7));
        }
        counts.atLeast80 += total(c80);
        counts.atLeastC0 += total(cC0);
        counts.atLeastE0 += total(cE0);
        counts.atLeastF0 += total(cF0);
        counts.atLeastF8 += total(cF8);
    }
    return i;
}
#endif

}  // namespace

qsizetype Utf8Text::utf16Length(const QByteArray& utf8) {
    // Valid UTF-8 has one code unit per byte that does not continue a sequence, and two for a
    // four-byte sequence. Counting the bytes at or above 0x80, 0xC0, 0xE0, 0xF0 and 0xF8 gives
    // both, and tells whether the lead bytes announce exactly the continuation bytes there are;
    // when not, the text is decoded as it would be shown.
    const auto* bytes = reinterpret_cast<const uchar*>(utf8.constData());
    const qsizetype n = utf8.size();
    ByteCounts counts;
    qsizetype i = 0;
#if defined(__SSE2__)
    i = countWide(bytes, n, counts);
#endif
    for (; i < n; ++i) {
        counts.add(bytes[i]);
    }
    const qsizetype continuation = counts.atLeast80 - counts.atLeastC0;
    const qsizetype announced = counts.atLeastC0 + counts.atLeastE0 + counts.atLeastF0;
    if (counts.atLeastF8 == 0 && continuation == announced) {
        return n - continuation + counts.atLeastF0;
    }
    return QString::fromUtf8(utf8).size();
}
