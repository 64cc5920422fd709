#pragma once

#include "markup/AstNode.h"
#include "markup/ParseException.h"

#include <QString>

#include <functional>
#include <vector>

// Parses a card body into its syntax tree (see AstNode). One parser per body and per call of
// parse().
//
// At each offset the first construct that matches wins: a bullet mark, a bold-italic span, a
// bold span, an italic span, a reference, a formula; otherwise plain text up to the next
// "*", space, "[", "]", "\n" or "$" (or that one character). Emphasis spans need content that
// neither starts nor ends with a space, never cross a line break, and may start inside a word
// ("a*b*c"). Inside a span only references, plain text and (in bold) italic spans are parsed.
// Adjacent text nodes are merged.
//
// Every "find the closing mark" search is answered from a per-mark cache of the last search,
// so a whole body is parsed in time linear in its length.
class TextParser {
public:
    static constexpr QStringView latexPattern = u"\\$\\$.*?\\$\\$";

    explicit TextParser(const QString& text);

    // Parses the whole body. Throws ParseException when a reference that opens inside an
    // emphasis span runs past the span's closing marks and those marks are then missing.
    AstNode parse();

    // The same, also giving for each top-level node how far the parse read while it stood at
    // that node (from its start to the next node's): the highest offset whose character it
    // looked at, the body's length when it looked for the body's end. Every node before the
    // first one that read as far as an edit comes out the same after the edit.
    AstNode parse(std::vector<qsizetype>& reach);

    // Top-level nodes parsed from `from` on, `from` being where the parse of the whole body
    // starts a top-level node that does not follow a text node. Before each top-level step
    // the parse asks `stopAt` about the offset it stands at, and stops there if it holds; else
    // it goes on to the end. Throws as parse() does.
    struct Stretch {
        std::vector<AstNode> nodes;
        std::vector<qsizetype> reach;  // as parse() gives it
        qsizetype end = 0;             // where the parse stopped
    };
    Stretch parseStretch(qsizetype from, const std::function<bool(qsizetype)>& stopAt);

    // The body from the current offset to its end.
    QString remained() const;
    qsizetype position() const { return m_position; }

private:
    struct NextCache {
        qsizetype from = -1;
        qsizetype found = -1;
    };
    template <typename Scan>
    qsizetype cachedNext(NextCache& cache, qsizetype from, Scan scan);

    qsizetype nextStar(qsizetype from);
    qsizetype nextDoubleStar(qsizetype from);
    qsizetype nextTripleStar(qsizetype from);
    qsizetype nextReferenceClose(qsizetype from);
    qsizetype nextDoubleDollar(qsizetype from);
    qsizetype nextLineTerminator(qsizetype from);
    qsizetype nextNonSpace(qsizetype from);

    // Each test leaves the end of its match in m_matchEnd when it succeeds.
    bool isList();
    bool isBoldItalic();
    bool isBold();
    bool isItalic(qsizetype limit);
    bool isReference();
    bool isLatex();

    void parseElement();
    void parseList();
    void parseBoldItalic();
    void parseBold();
    void parseItalic();
    void parseReference();
    void parseLatex();
    void parseText();

    // The whole body, with `reach` when asked for.
    AstNode parseWhole(std::vector<qsizetype>* reach);
    // Parses top-level nodes until the end of the body or an offset where `stopAt` holds.
    void parseTopLevel(std::vector<qsizetype>* reach, const std::function<bool(qsizetype)>* stopAt);
    // The parse looked at the character at `at` (or, at the body's length, for its end).
    void touch(qsizetype at) {
        if (at > m_reach) {
            m_reach = at;
        }
    }

    AstNode& addNode(AstNode::Kind kind, qsizetype start, qsizetype end);
    void consumeMark(qsizetype length, QStringView pattern);
    void sealText(AstNode& container) const;

    QString m_text;
    const QChar* m_data;
    qsizetype m_length;
    qsizetype m_position = 0;
    qsizetype m_matchEnd = 0;
    qsizetype m_reach = 0;
    AstNode m_root;
    AstNode* m_current;

    NextCache m_star;
    NextCache m_doubleStar;
    NextCache m_tripleStar;
    NextCache m_referenceClose;
    NextCache m_doubleDollar;
    NextCache m_lineTerminator;
    NextCache m_nonSpace;
};
