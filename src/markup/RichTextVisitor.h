#pragma once

#include "markup/AstNode.h"
#include "markup/NodeVisiting.h"
#include "markup/RichText.h"

#include <QString>

#include <functional>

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
    void addPlain(QString text, const RunStyle& style);
    void addSubstitute(QString shown, QString actual, const RunStyle& style);

    QList<RichRun> m_spans;
    RunStyle m_style;
    SelectionRange m_selection;
    bool m_withJump;
    bool m_renderLatex;
    FormulaCheck m_canTypeset;
};
