#include "markup/TextParser.h"

#include "markup/MarkupPatterns.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first offset in [from, stop) holding one of the four given code units, or stop. Bodies are
// scanned this way for the ends of text runs and for line terminators, so it reads 8 code units
// at a time where SSE2 is there.
inline qsizetype findFirstOf(const QChar* text, qsizetype from, qsizetype stop, char16_t a,
                             char16_t b, char16_t c, char16_t d) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text);
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    const __m128i vc = _mm_set1_epi16(short(c));
    const __m128i vd = _mm_set1_epi16(short(d));
    for (; i + 8 <= stop; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
        }
    }
#endif
    for (; i < stop; ++i) {
        const char16_t u = p[i];
        if (u == a || u == b || u == c || u == d) {
            return i;
        }
    }
    return stop;
}

// ECMAScript "\s": WhiteSpace (tab, VT, FF, space, NBSP, BOM, the Zs separators) and
// LineTerminator.
inline bool isSpace(char16_t c) {
    if (c < 0x80) {
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    }
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

TextParser::TextParser(const QString& text)
    : m_text(text), m_data(m_text.constData()), m_length(m_text.size()), m_current(&m_root) {}

QString TextParser::remained() const {
    return m_text.mid(m_position);
}

AstNode TextParser::parse() {
    return parseWhole(nullptr);
}

AstNode TextParser::parse(std::vector<qsizetype>& reach) {
    return parseWhole(&reach);
}

AstNode TextParser::parseWhole(std::vector<qsizetype>* reach) {
    // Most bodies hold a top-level node every few dozen characters; reserving saves the
    // reallocations of a growing list.
    m_root.children.reserve(size_t(m_length / 32) + 4);
    if (reach) {
        reach->clear();
        reach->reserve(m_root.children.capacity());
    }
    parseTopLevel(reach, nullptr);
    sealText(m_root);
    m_current = &m_root;
    return std::move(m_root);
}

TextParser::Stretch TextParser::parseStretch(qsizetype from,
                                             const std::function<bool(qsizetype)>& stopAt) {
    m_position = from;
    Stretch stretch;
    parseTopLevel(&stretch.reach, &stopAt);
    sealText(m_root);
    m_current = &m_root;
    stretch.nodes = std::move(m_root.children);
    stretch.end = m_position;
    return stretch;
}

// Each step adds a top-level node or makes the text node before it longer; what the step read
// counts for that node.
void TextParser::parseTopLevel(std::vector<qsizetype>* reach,
                               const std::function<bool(qsizetype)>* stopAt) {
    while (m_position < m_length) {
        if (stopAt && (*stopAt)(m_position)) {
            return;
        }
        const std::size_t count = m_root.children.size();
        m_reach = m_position;
        parseElement();
        if (reach) {
            if (m_root.children.size() > count) {
                reach->push_back(m_reach);
            } else {
                reach->back() = std::max(reach->back(), m_reach);
            }
        }
    }
}

// The first offset >= from where `scan` finds its mark, or the body's length when there is none.
// The cache remembers the last search: no mark lies in [cache.from, cache.found), so any later
// search starting inside that range is answered at once and one starting before it scans only
// up to cache.from. The parser's searches start at its offset plus at most 4 and its offset
// only grows, so each mark's searches together read the body about once.
template <typename Scan>
qsizetype TextParser::cachedNext(NextCache& cache, qsizetype from, Scan scan) {
    if (from >= m_length) {
        return m_length;
    }
    if (cache.from >= 0 && from >= cache.from && from <= cache.found) {
        return cache.found;
    }
    qsizetype found;
    if (cache.from >= 0 && from < cache.from) {
        found = scan(from, cache.from);
        if (found == cache.from) {
            found = cache.found;
        }
    } else {
        found = scan(from, m_length);
    }
    cache.from = from;
    cache.found = found;
    return found;
}

// Scans below return the first match in [from, stop), or stop; a match may read past stop.

qsizetype TextParser::nextStar(qsizetype from) {
    return cachedNext(m_star, from, [this](qsizetype i, qsizetype stop) {
        const qsizetype at = QStringView(m_data, stop).indexOf(u'*', i);
        return at < 0 ? stop : at;
    });
}

qsizetype TextParser::nextDoubleStar(qsizetype from) {
    return cachedNext(m_doubleStar, from, [this](qsizetype i, qsizetype stop) {
        const QStringView view(m_data, stop);
        while (true) {
            const qsizetype at = view.indexOf(u'*', i);
            if (at < 0) {
                return stop;
            }
            if (at + 1 < m_length && m_data[at + 1] == u'*') {
                return at;
            }
            i = at + 2;
        }
    });
}

qsizetype TextParser::nextTripleStar(qsizetype from) {
    return cachedNext(m_tripleStar, from, [this](qsizetype i, qsizetype stop) {
        const QStringView view(m_data, stop);
        while (true) {
            const qsizetype at = view.indexOf(u'*', i);
            if (at < 0) {
                return stop;
            }
            if (at + 2 < m_length && m_data[at + 1] == u'*' && m_data[at + 2] == u'*') {
                return at;
            }
            i = at + 1;
        }
    });
}

namespace {
// The first place in [i, stop) where `c` stands twice in a row (the second may lie at `stop`),
// or `stop`.
qsizetype findDoubled(const QChar* data, qsizetype length, qsizetype i, qsizetype stop,
                      char16_t c) {
    const QStringView view(data, stop);
    while (true) {
        const qsizetype at = view.indexOf(QChar(c), i);
        if (at < 0) {
            return stop;
        }
        if (at + 1 < length && data[at + 1] == c) {
            return at;
        }
        i = at + 2;
    }
}
}  // namespace

qsizetype TextParser::nextReferenceClose(qsizetype from) {
    return cachedNext(m_referenceClose, from, [this](qsizetype i, qsizetype stop) {
        return findDoubled(m_data, m_length, i, stop, u']');
    });
}

qsizetype TextParser::nextDoubleDollar(qsizetype from) {
    return cachedNext(m_doubleDollar, from, [this](qsizetype i, qsizetype stop) {
        return findDoubled(m_data, m_length, i, stop, u'$');
    });
}

// "." of the patterns matches anything but these line terminators.
qsizetype TextParser::nextLineTerminator(qsizetype from) {
    return cachedNext(m_lineTerminator, from, [this](qsizetype i, qsizetype stop) {
        return findFirstOf(m_data, i, stop, u'\n', u'\r', 0x2028, 0x2029);
    });
}

qsizetype TextParser::nextNonSpace(qsizetype from) {
    return cachedNext(m_nonSpace, from, [this](qsizetype i, qsizetype stop) {
        while (i < stop && isSpace(m_data[i].unicode())) {
            ++i;
        }
        return i;
    });
}

// ListText.pattern "(\n+|^)\s*\* ": offset 0 or a "\n" here; "\s" covers further line breaks.
bool TextParser::isList() {
    const qsizetype p = m_position;
    if (p != 0 && m_data[p] != u'\n') {
        return false;
    }
    const qsizetype q = nextNonSpace(p);
    touch(std::min(q + 1, m_length));
    if (q + 1 < m_length && m_data[q] == u'*' && m_data[q + 1] == u' ') {
        m_matchEnd = q + 2;
        return true;
    }
    return false;
}

// BoldItalicText.pattern "\*\*\*(.+?)\*\*\*": the lazy content ends at the first "***" after at
// least one character, and holds no line terminator; the content may not start or end with " ".
bool TextParser::isBoldItalic() {
    const qsizetype p = m_position;
    touch(std::min(p + 2, m_length));
    if (p + 2 >= m_length || m_data[p] != u'*' || m_data[p + 1] != u'*' || m_data[p + 2] != u'*') {
        return false;
    }
    // Whether the span closes is known from the line alone: up to the closing marks, or to the
    // line's end when they come later or never.
    const qsizetype close = nextTripleStar(p + 4);
    const qsizetype lineEnd = nextLineTerminator(p + 3);
    touch(std::min(close + 2, lineEnd));
    if (close >= m_length || lineEnd < close) {
        return false;
    }
    if (m_data[p + 3] == u' ' || m_data[close - 1] == u' ') {
        return false;
    }
    m_matchEnd = close + 3;
    return true;
}

bool TextParser::isBold() {
    const qsizetype p = m_position;
    touch(std::min(p + 1, m_length));
    if (p + 1 >= m_length || m_data[p] != u'*' || m_data[p + 1] != u'*') {
        return false;
    }
    const qsizetype close = nextDoubleStar(p + 3);
    const qsizetype lineEnd = nextLineTerminator(p + 2);
    touch(std::min(close + 1, lineEnd));
    if (close >= m_length || lineEnd < close) {
        return false;
    }
    if (m_data[p + 2] == u' ' || m_data[close - 1] == u' ') {
        return false;
    }
    m_matchEnd = close + 2;
    return true;
}

// With a limit the pattern sees the body cut there: the closing "*" must lie before it.
bool TextParser::isItalic(qsizetype limit) {
    const qsizetype p = m_position;
    if (m_data[p] != u'*') {
        return false;
    }
    const qsizetype close = nextStar(p + 2);
    const qsizetype lineEnd = nextLineTerminator(p + 1);
    touch(std::min(close, lineEnd));
    if (close >= limit || lineEnd < close) {
        return false;
    }
    if (m_data[p + 1] == u' ' || m_data[close - 1] == u' ') {
        return false;
    }
    m_matchEnd = close + 1;
    return true;
}

bool TextParser::isReference() {
    const qsizetype p = m_position;
    touch(std::min(p + 1, m_length));
    if (p + 1 >= m_length || m_data[p] != u'[' || m_data[p + 1] != u'[') {
        return false;
    }
    const qsizetype close = nextReferenceClose(p + 2);
    const qsizetype lineEnd = nextLineTerminator(p + 2);
    touch(std::min(close + 1, lineEnd));
    if (close >= m_length || lineEnd < close) {
        return false;
    }
    m_matchEnd = close + 2;
    return true;
}

// Dot-all: a formula may span lines.
bool TextParser::isLatex() {
    const qsizetype p = m_position;
    touch(std::min(p + 1, m_length));
    if (p + 1 >= m_length || m_data[p] != u'$' || m_data[p + 1] != u'$') {
        return false;
    }
    // Not line by line: an unclosed "$$" has read to the body's end.
    const qsizetype close = nextDoubleDollar(p + 2);
    touch(std::min(close + 1, m_length));
    if (close >= m_length) {
        return false;
    }
    m_matchEnd = close + 2;
    return true;
}

void TextParser::parseElement() {
    const char16_t c = m_data[m_position].unicode();
    if ((m_position == 0 || c == u'\n') && isList()) {
        parseList();
        return;
    }
    switch (c) {
        case u'*':
            if (isBoldItalic()) {
                parseBoldItalic();
            } else if (isBold()) {
                parseBold();
            } else if (isItalic(m_length)) {
                parseItalic();
            } else {
                parseText();
            }
            return;
        case u'[':
            if (isReference()) {
                parseReference();
            } else {
                parseText();
            }
            return;
        case u'$':
            if (isLatex()) {
                parseLatex();
            } else {
                parseText();
            }
            return;
        default:
            parseText();
    }
}

AstNode& TextParser::addNode(AstNode::Kind kind, qsizetype start, qsizetype end) {
    sealText(*m_current);
    return m_current->children.emplace_back(kind, start, end);
}

// A text node grows while text runs follow each other; its text is taken once it is complete:
// when another node follows it or its container closes.
void TextParser::sealText(AstNode& container) const {
    if (!container.children.empty()) {
        AstNode& last = container.children.back();
        if (last.kind == AstNode::Kind::Text && last.text.isNull()) {
            last.text = QString(m_data + last.start, last.end - last.start);
        }
    }
}

void TextParser::consumeMark(qsizetype length, QStringView pattern) {
    touch(std::min(m_position + length - 1, m_length));
    for (qsizetype i = 0; i < length; ++i) {
        if (m_position + i >= m_length || m_data[m_position + i] != u'*') {
            throw ParseException(pattern.toString(), remained());
        }
    }
    m_position += length;
}

void TextParser::parseList() {
    const qsizetype start = m_position;
    AstNode& node = addNode(AstNode::Kind::ListDot, start, m_matchEnd);
    node.text = QString(m_data + start, m_matchEnd - 2 - start);
    m_position = m_matchEnd;
}

// A text run. The plain-text pattern stops at "*", " ", "[", "]", "\n" and "$", and each stop
// is a one-character text node unless a construct starts there; text nodes that follow each
// other are merged. So one run may go on over every character at which no construct can start,
// giving the same merged node in far fewer steps: at the top level constructs start only at "*",
// "[", "$" and "\n" (and offset 0, never inside a run); inside a span only at "*" and "[". The
// run joins the text node before it, if any, as merging would.
void TextParser::parseText() {
    const qsizetype start = m_position;
    const qsizetype i = m_current == &m_root
                            ? findFirstOf(m_data, start + 1, m_length, u'*', u'[', u'$', u'\n')
                            : findFirstOf(m_data, start + 1, m_length, u'*', u'[', u'*', u'[');
    touch(i);
    m_position = i;
    auto& siblings = m_current->children;
    if (!siblings.empty() && siblings.back().kind == AstNode::Kind::Text) {
        siblings.back().end = i;
    } else {
        addNode(AstNode::Kind::Text, start, i);
    }
}

void TextParser::parseReference() {
    const qsizetype start = m_position;
    AstNode& node = addNode(AstNode::Kind::Reference, start, m_matchEnd);
    node.text = QString(m_data + start + 2, m_matchEnd - start - 4);
    m_position = m_matchEnd;
}

void TextParser::parseLatex() {
    const qsizetype start = m_position;
    const bool atLineStart = start == 0 || m_data[start - 1] == u'\n';
    const qsizetype end = m_matchEnd;
    AstNode& node = addNode(AstNode::Kind::Latex, start, end);
    node.text = QString(m_data + start + 2, end - start - 4);
    touch(end);
    node.isBlock = atLineStart && (end == m_length || m_data[end] == u'\n');
    m_position = end;
}

// Content: references and plain text. The span ends at the first "*" after at least one
// character (callers have checked that no line break comes first). A reference inside may run
// past that "*"; then the closing "*" is expected where the reference ends, and the node's end
// is where its closing mark really is.
void TextParser::parseItalic() {
    const qsizetype start = m_position;
    const qsizetype close = nextStar(start + 2);
    AstNode* parent = m_current;
    AstNode& node = addNode(AstNode::Kind::Italic, start, close + 1);
    m_current = &node;
    m_position += 1;
    while (m_position < close) {
        if (m_data[m_position] == u'[' && isReference()) {
            parseReference();
        } else {
            parseText();
        }
    }
    consumeMark(1, ItalicText::mark);
    node.end = m_position;
    sealText(node);
    m_current = parent;
}

// Content: references, italic spans that close before the bold's closing marks, plain text.
void TextParser::parseBold() {
    const qsizetype start = m_position;
    const qsizetype end = m_matchEnd;
    AstNode* parent = m_current;
    AstNode& node = addNode(AstNode::Kind::Bold, start, end);
    m_current = &node;
    m_position += 2;
    while (m_position < end - 2) {
        const char16_t c = m_data[m_position].unicode();
        if (c == u'[' && isReference()) {
            parseReference();
        } else if (c == u'*' && isItalic(end - 2)) {
            parseItalic();
        } else {
            parseText();
        }
    }
    consumeMark(2, BoldText::mark);
    node.end = m_position;
    sealText(node);
    m_current = parent;
}

// "***": a bold node whose first child is the italic opened by the third "*"; that italic ends
// at the first "*" after at least one character, and the rest up to the closing "**" is
// references and plain text ("***a*b***" is bold[italic "a", text "b*"]).
void TextParser::parseBoldItalic() {
    const qsizetype start = m_position;
    const qsizetype end = m_matchEnd;
    AstNode* parent = m_current;
    AstNode& node = addNode(AstNode::Kind::Bold, start, end);
    m_current = &node;
    m_position += 2;
    parseItalic();
    while (m_position < end - 2) {
        if (m_data[m_position] == u'[' && isReference()) {
            parseReference();
        } else {
            parseText();
        }
    }
    consumeMark(2, BoldText::mark);
    node.end = m_position;
    sealText(node);
    m_current = parent;
}
