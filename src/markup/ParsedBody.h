#pragma once

#include "markup/AstNode.h"

#include <QString>

#include <vector>

// The syntax tree of a body that is edited, kept up to date edit by edit: an edit parses again
// only from the first top-level node that read as far as the edit, and only until the parse
// meets a top-level node of the old tree again past the edit (moved by the edit's length), from
// where the rest of the old tree is taken. A keystroke in a long body costs about the length of
// its line, not of the body. The tree is always the one TextParser gives for the whole body.
class ParsedBody {
public:
    // What an edit changed: the top-level nodes from `first` on that were taken out (`removed`)
    // and how many stand in their place now.
    struct Change {
        std::size_t first = 0;
        std::vector<AstNode> removed;
        std::size_t added = 0;
    };

    // Parses `text` whole; everything before is replaced.
    Change reset(const QString& text);
    // Follows an edit that turned the previous text into `text` by replacing
    // [position, position + removed) of it with `added` characters.
    Change edit(const QString& text, qsizetype position, qsizetype removed, qsizetype added);

    // The tree (an empty root when the parse failed).
    const AstNode& root() const { return m_root; }
    // The parser rejected the body (ParseException).
    bool failed() const { return m_failed; }

private:
    // The parser rejected the body: an empty tree.
    void fail();

    AstNode m_root;
    // For each top-level node, how far the parse read while at it (TextParser::parse).
    std::vector<qsizetype> m_reach;
    bool m_failed = false;
};
