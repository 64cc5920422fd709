#pragma once

#include "markup/AstNode.h"
#include "markup/RichText.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <exception>

// Raised when a node turns up where the renderer does not expect its kind, e.g.
// "Not support node inside italic: ListDotNode{text: \"\"}".
class UnsupportedNodeError : public std::exception {
public:
    explicit UnsupportedNodeError(QString message)
        : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The walk shared by the renderers of the syntax tree: a renderer has visitText, visitListDot,
// visitLatex, visitReference, visitItalic and visitBold.

// Calls the renderer's visit of a top-level node's kind.
template <class Renderer>
void visitTopLevel(Renderer& renderer, const AstNode& node) {
    switch (node.kind) {
        case AstNode::Kind::Text:
            return renderer.visitText(node);
        case AstNode::Kind::ListDot:
            return renderer.visitListDot(node);
        case AstNode::Kind::Latex:
            return renderer.visitLatex(node);
        case AstNode::Kind::Reference:
            return renderer.visitReference(node);
        case AstNode::Kind::Italic:
            return renderer.visitItalic(node);
        case AstNode::Kind::Bold:
            return renderer.visitBold(node);
        case AstNode::Kind::Root:
            break;
    }
    throw UnsupportedNodeError(QLatin1String("Not support node inside ast: ") + node.toString());
}

// Visits the children of an italic or bold span: texts, references and spans of the other
// emphasis (`where` names the span in the error for any other kind).
template <class Renderer>
void visitEmphasisChildren(Renderer& renderer, const AstNode& span, QLatin1String where) {
    const AstNode::Kind other =
        span.kind == AstNode::Kind::Italic ? AstNode::Kind::Bold : AstNode::Kind::Italic;
    for (const AstNode& child : span.children) {
        if (child.kind == AstNode::Kind::Text) {
            renderer.visitText(child);
        } else if (child.kind == AstNode::Kind::Reference) {
            renderer.visitReference(child);
        } else if (child.kind == other && other == AstNode::Kind::Bold) {
            renderer.visitBold(child);
        } else if (child.kind == other) {
            renderer.visitItalic(child);
        } else {
            throw UnsupportedNodeError(QLatin1String("Not support node inside ") + where +
                                       QLatin1String(": ") + child.toString());
        }
    }
}

// Whether the marks of an emphasis span are hidden for `selection`: the span has content and
// both ends of the selection lie before its start or after its end. No selection (-1, -1)
// always hides them.
inline bool marksHidden(const AstNode& span, SelectionRange selection) {
    if (span.children.empty()) {
        return false;
    }
    const auto outside = [&span](qsizetype offset) {
        return offset < span.start || offset > span.end;
    };
    return outside(selection.start) && outside(selection.end);
}
