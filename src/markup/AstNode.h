#pragma once

#include <QString>

#include <vector>

// One node of the syntax tree of a card body. All kinds share this one value type; `kind` tells
// them apart. Offsets are UTF-16 code units of the body.
//
//   Root       the tree's root: start 0, end 0, text "", the top-level nodes as children
//   Text       a run of plain text; text = the characters themselves
//   ListDot    a bullet mark ("* " at a line start); text = the line breaks and indentation
//              before the "*" ("" for a mark at the very start of the body)
//   Latex      a "$$...$$" formula; text = the formula without the "$$" pairs; see isBlock
//   Reference  a "[[title]]" reference; text = the title
//   Italic     a "*...*" span; text ""; holds Text, Reference
//   Bold       a "**...**" span; text ""; holds Text, Reference, Italic (a bold-italic span is a
//              Bold whose first child is an Italic)
//
// `start` includes the opening mark, `end` is just past the closing mark.
struct AstNode {
    enum class Kind : quint8 { Root, Text, ListDot, Latex, Reference, Italic, Bold };

    Kind kind = Kind::Root;
    // Only for Latex: the formula fills its lines (starts at a line start, ends at a line end),
    // so it is drawn in display style.
    bool isBlock = false;
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
    std::vector<AstNode> children;

    AstNode() = default;
    AstNode(Kind k, qsizetype s, qsizetype e) : kind(k), start(s), end(e) {}

    // The type name of a kind: "AstNode" for the root, "TextNode", "ListDotNode", "LatexNode",
    // "ReferenceNode", "ItalicNode", "BoldNode".
    static QLatin1String kindName(Kind kind);
    QLatin1String kindName() const { return kindName(kind); }

    // The text form used in error messages:
    //   BoldNode{text: "", children: [TextNode{text: "a"}]}
    QString toString() const;
};
