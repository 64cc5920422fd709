/*
 * Gives each node kind its printed type name and renders a node, with its children recursively, as
 * the text used in error messages.
 */
#include "markup/AstNode.h"

QLatin1String AstNode::kindName(Kind kind) {
    switch (kind) {
        case Kind::Root:
            return QLatin1String("AstNode");
        case Kind::Text:
            return QLatin1String("TextNode");
        case Kind::ListDot:
            return QLatin1String("ListDotNode");
        case Kind::Latex:
            return QLatin1String("LatexNode");
        case Kind::Reference:
            return QLatin1String("ReferenceNode");
        case Kind::Italic:
            return QLatin1String("ItalicNode");
        case Kind::Bold:
            return QLatin1String("BoldNode");
    }
    // Reached only for a value outside the listed kinds; it falls back to the root's name.
    return QLatin1String("AstNode");
}

QString AstNode::toString() const {
    QString out = kindName() + QLatin1String("{text: \"") + text + QLatin1Char('"');
    // A leaf prints without a children list, e.g. TextNode{text: "a"}.
    if (!children.empty()) {
        out += QLatin1String(", children: [");
        bool first = true;
        for (const AstNode& child : children) {
            if (!first) {
                out += QLatin1String(", ");
            }
            first = false;
            out += child.toString();
        }
        out += QLatin1Char(']');
    }
    out += QLatin1Char('}');
    return out;
}
