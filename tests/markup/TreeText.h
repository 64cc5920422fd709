#pragma once

// Compact text forms of syntax trees for tests:
//   compact():  T"a" I[T"b"] T"c"   (T text, L bullet mark, X formula, XB block formula,
//               R reference, I italic, B bold; texts with \n, \r and \t escaped)
//   detailed(): the same with each node's offsets, T0-1"a".

#include "markup/AstNode.h"

#include <QString>
#include <QStringList>

namespace treetext {

inline QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            default:
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

inline QString letter(const AstNode& node) {
    switch (node.kind) {
        case AstNode::Kind::Text:
            return QStringLiteral("T");
        case AstNode::Kind::ListDot:
            return QStringLiteral("L");
        case AstNode::Kind::Latex:
            return node.isBlock ? QStringLiteral("XB") : QStringLiteral("X");
        case AstNode::Kind::Reference:
            return QStringLiteral("R");
        case AstNode::Kind::Italic:
            return QStringLiteral("I");
        case AstNode::Kind::Bold:
            return QStringLiteral("B");
        case AstNode::Kind::Root:
            break;
    }
    return QStringLiteral("ROOT");
}

inline QString form(const std::vector<AstNode>& nodes, bool offsets) {
    QStringList parts;
    for (const AstNode& node : nodes) {
        QString part = letter(node);
        if (offsets) {
            part += QString::number(node.start) + QLatin1Char('-') + QString::number(node.end);
        }
        if (node.kind == AstNode::Kind::Italic || node.kind == AstNode::Kind::Bold) {
            part += QLatin1Char('[') + form(node.children, offsets) + QLatin1Char(']');
        } else {
            part += quoted(node.text);
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

inline QString compact(const AstNode& root) {
    return form(root.children, false);
}
inline QString detailed(const AstNode& root) {
    return form(root.children, true);
}

}  // namespace treetext
