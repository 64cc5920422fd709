#pragma once

#include "markup/AstNode.h"
#include "markup/RichText.h"

#include <QString>

#include <exception>
#include <functional>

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

// Turns the top-level nodes of a syntax tree into the runs of the reading renderer (see
// RichText.h). Emphasis marks are hidden behind zero-width spaces unless the selection touches
// the span; bullets show "•"; references are accented and, with `withJump`, tappable; formulas
// are embedded when `renderLatex` is on and plain "$$...$$" text otherwise.
class RichTextVisitor {
public:
    // Whether a formula can be typeset (display style when the flag is set). Without one every
    // formula is handed to the view as a Formula run.
    using FormulaCheck = std::function<bool(const QString& formula, bool display)>;

    RichTextVisitor(RunStyle style, SelectionRange selection, bool withJump, bool renderLatex,
                    FormulaCheck canTypeset = {});

    // Visits one top-level node. Throws UnsupportedNodeError for a node of an unknown kind.
    void visit(const AstNode& node);

    const QList<RichRun>& spans() const { return m_spans; }
    QList<RichRun> takeSpans() { return std::move(m_spans); }

    void visitText(const AstNode& node);
    void visitListDot(const AstNode& node);
    void visitLatex(const AstNode& node);
    void visitReference(const AstNode& node);
    void visitItalic(const AstNode& node);
    void visitBold(const AstNode& node);

private:
    bool marksHidden(const AstNode& span) const;
    void addPlain(QString text, const RunStyle& style);
    void addSubstitute(QString shown, QString actual, const RunStyle& style);

    QList<RichRun> m_spans;
    RunStyle m_style;
    SelectionRange m_selection;
    bool m_withJump;
    bool m_renderLatex;
    FormulaCheck m_canTypeset;
};
