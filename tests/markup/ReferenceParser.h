/*
 * parse calls parseElement repeatedly at m_position. parseElement tries the list, bold-italic,
 * bold, italic, reference and formula patterns in that order and otherwise takes plain text; each
 * branch consumes its match and appends a node to m_current. The emphasis parsers point m_current
 * at their new node while reading its inside and restore the parent afterwards, so nesting follows
 * the call stack. A required match that fails throws ParseException with the shown pattern and the
 * rest of the text.
 */
#pragma once

// A deliberately plain parser of the body mark-up for checking TextParser: every test is a
// regular-expression match anchored at the current offset (PCRE2 with the patterns rewritten to
// ECMAScript meaning), every step re-matches against the whole body, and adjacent text nodes
// are merged at the end. Quadratic on purpose; only for small bodies.

#include "markup/AstNode.h"
#include "markup/ParseException.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace reference {

// ECMAScript "." (no line terminators) and "\s".
#define REF_DOT "[^\\n\\r\\x{2028}\\x{2029}]"
#define REF_SPACE                                                                         \
    "[\\t\\n\\x{0b}\\f\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}" \
    "\\x{205f}\\x{3000}\\x{feff}]"

// The cache is per thread and keyed by the address of the pattern literal, not its contents; this
// works because the patterns are static constants with fixed addresses.
inline const QRegularExpression& re(const char* pattern) {
    // One compiled expression per pattern literal.
    static thread_local QHash<const char*, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        it = cache.insert(pattern, QRegularExpression(QString::fromUtf8(pattern)));
    }
    return *it;
}

class ReferenceParser {
public:
    explicit ReferenceParser(QString text) : m_text(std::move(text)), m_current(&m_root) {}

    AstNode parse() {
        while (m_position < m_text.size()) {
            parseElement();
        }
        merge(m_root);
        return m_root;
    }

private:
    // One or more newlines or the start, optional whitespace, then "* ". The consumed newlines and
    // indentation stay in the ListDot text: for "\n\n  * a", the text is "\n\n  " once the
    // two-character mark is dropped.
    static constexpr const char* kList = "(\\n+|^)" REF_SPACE "*\\* ";
    static constexpr const char* kBoldItalic = "\\*\\*\\*(" REF_DOT "+?)\\*\\*\\*";
    static constexpr const char* kBold = "\\*\\*(" REF_DOT "+?)\\*\\*";
    // The lazy "+?" closes each span at the first fitting mark: in "*a* b*", the italic content is
    // "a".
    static constexpr const char* kItalic = "\\*(" REF_DOT "+?)\\*";
    static constexpr const char* kReference = "\\[\\[" REF_DOT "*?\\]\\]";
    static constexpr const char* kLatex = "\\$\\$[\\s\\S]*?\\$\\$";
    // A plain run stops at every character that can start another element or that emphasis checks:
    // star, space, brackets, newline and dollar.
    static constexpr const char* kPlain = "[^* \\[\\]\\n\\$]+";
    static constexpr const char* kStar = "\\*";
    static constexpr const char* kStars = "\\*\\*";

    // Anchored at m_position, so a pattern matches only when it starts exactly there, never later
    // in the subject.
    QRegularExpressionMatch matchHere(const char* pattern, const QString& subject) const {
        return re(pattern).match(subject, m_position, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
    }
    bool matches(const char* pattern) const { return matchHere(pattern, m_text).hasMatch(); }
    QString consume(const char* pattern, const QString& shownPattern) {
        const auto m = matchHere(pattern, m_text);
        if (!m.hasMatch()) {
            throw ParseException(shownPattern, m_text.mid(m_position));
        }
        m_position += m.capturedLength();
        return m.captured();
    }
    // Rejects a span whose inside starts or ends with a space, so "* a*" is not italic; limit cuts
    // the subject so the match cannot reach past it.
    bool emphasis(const char* pattern, qsizetype limit = -1) const {
        const auto m = matchHere(pattern, limit < 0 ? m_text : m_text.left(limit));
        if (!m.hasMatch()) {
            return false;
        }
        const QString content = m.captured(1);
        return !content.startsWith(u' ') && !content.endsWith(u' ');
    }
    qsizetype matchEnd(const char* pattern) const {
        return matchHere(pattern, m_text).capturedEnd();
    }
    AstNode& add(AstNode node) { return m_current->children.emplace_back(std::move(node)); }

    // Three stars are tried before two and two before one, so "***x***" is not read as bold with
    // stray stars.
    void parseElement() {
        if (matches(kList)) {
            const qsizetype start = m_position;
            const QString m = consume(kList, QString());
            AstNode node(AstNode::Kind::ListDot, start, m_position);
            node.text = m.chopped(2);
            add(std::move(node));
        } else if (emphasis(kBoldItalic)) {
            parseBoldItalic();
        } else if (emphasis(kBold)) {
            parseBold();
        } else if (emphasis(kItalic)) {
            parseItalic();
        } else if (matches(kReference)) {
            parseReference();
        } else if (matches(kLatex)) {
            // A formula is a block only when it starts at offset 0 or after a newline, and ends at
            // the text's end or before a newline; its text drops the two dollar signs on each
            // side.
            const bool atStart = m_position == 0 || m_text.at(m_position - 1) == u'\n';
            const qsizetype start = m_position;
            const QString m = consume(kLatex, QString());
            AstNode node(AstNode::Kind::Latex, start, m_position);
            node.text = m.mid(2, m.size() - 4);
            node.isBlock =
                atStart && (m_position == m_text.size() || m_text.at(m_position) == u'\n');
            add(std::move(node));
        } else {
            parseText();
        }
    }
    void parseText() {
        const qsizetype start = m_position;
        QString taken;
        try {
            taken = consume(kPlain, QString());
        } catch (const ParseException&) {
            taken = m_text.at(m_position);
            ++m_position;
        }
        AstNode node(AstNode::Kind::Text, start, m_position);
        node.text = taken;
        add(std::move(node));
    }
    void parseReference() {
        const qsizetype start = m_position;
        const QString m = consume(kReference, QString());
        AstNode node(AstNode::Kind::Reference, start, m_position);
        node.text = m.mid(2, m.size() - 4);
        add(std::move(node));
    }
    // Each span's end is where its closing mark really ends (it differs from the first match
    // only when a reference inside runs past that match).
    void parseItalic() {
        // end is where the first italic match ends; the loop stops one character before it, where
        // the closing star should stand.
        const qsizetype end = matchEnd(kItalic);
        AstNode* parent = m_current;
        AstNode& node = add(AstNode(AstNode::Kind::Italic, m_position, end));
        m_current = &node;
        consume(kStar, QString());
        while (m_position < end - 1) {
            if (matches(kReference)) {
                parseReference();
            } else {
                parseText();
            }
        }
        consume(kStar, QStringLiteral("\\*"));
        node.end = m_position;
        m_current = parent;
    }
    void parseBold() {
        const qsizetype end = matchEnd(kBold);
        AstNode* parent = m_current;
        AstNode& node = add(AstNode(AstNode::Kind::Bold, m_position, end));
        m_current = &node;
        consume(kStars, QString());
        while (m_position < end - 2) {
            if (matches(kReference)) {
                parseReference();
            } else if (emphasis(kItalic, end - 2)) {
                parseItalic();
            } else {
                parseText();
            }
        }
        consume(kStars, QStringLiteral("\\*\\*"));
        node.end = m_position;
        m_current = parent;
    }
    void parseBoldItalic() {
        const qsizetype end = matchEnd(kBoldItalic);
        AstNode* parent = m_current;
        // Bold-italic becomes a Bold node whose first child is an Italic: "***x***" is read as
        // "**", then the italic "*x*", then any rest, then "**".
        AstNode& node = add(AstNode(AstNode::Kind::Bold, m_position, end));
        m_current = &node;
        consume(kStars, QString());
        parseItalic();
        while (m_position < end - 2) {
            if (matches(kReference)) {
                parseReference();
            } else {
                parseText();
            }
        }
        consume(kStars, QStringLiteral("\\*\\*"));
        node.end = m_position;
        m_current = parent;
    }
    // Folds each run of consecutive Text children into its first node, appending the text and
    // taking the last end: "a", "[", "b" become "a[b". It then recurses into the merged children.
    static void merge(AstNode& node) {
        std::vector<AstNode> merged;
        bool previousWasText = false;
        for (AstNode& child : node.children) {
            const bool isText = child.kind == AstNode::Kind::Text;
            if (isText && previousWasText) {
                merged.back().text += child.text;
                merged.back().end = child.end;
            } else {
                merged.push_back(std::move(child));
            }
            previousWasText = isText;
        }
        node.children = std::move(merged);
        for (AstNode& child : node.children) {
            merge(child);
        }
    }

    QString m_text;
    qsizetype m_position = 0;
    AstNode m_root;
    // Node that receives new children; it starts at m_root and points back to it after each
    // top-level element.
    AstNode* m_current;
};

#undef REF_DOT
#undef REF_SPACE

}  // namespace reference
