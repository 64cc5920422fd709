#pragma once

#include "markup/AstNode.h"
#include "markup/RichText.h"
#include "markup/RichTextVisitor.h"

#include <QList>

// Turns the top-level nodes of a syntax tree into the runs the body field shows while it is
// edited (see RichText.h). The field keeps the plain body, so every run stands for exactly its
// body text:
//   - emphasis marks are hidden behind substitute runs that show nothing, unless the selection
//     touches either end of the span;
//   - a bullet mark is one substitute run showing its line breaks and indentation then "• " for
//     the same text with "* ";
//   - references are accented and never tappable;
//   - a non-empty formula is a Formula run unless the selection lies within it (or it cannot
//     be typeset); otherwise its "$$...$$" source is a plain run.
//
// Each top-level node may be visited on its own, so a view can render just the nodes of one
// paragraph.
class EditableVisitor {
public:
    EditableVisitor(RunStyle style, SelectionRange selection,
                    RichTextVisitor::FormulaCheck canTypeset = {});

    // Visits one top-level node. Throws UnsupportedNodeError for a node of an unknown kind.
    void visit(const AstNode& node);

    const QList<RichRun>& spans() const { return m_spans; }
    QList<RichRun> takeSpans() { return std::move(m_spans); }
    void clear() { m_spans.clear(); }

    void visitText(const AstNode& node);
    void visitListDot(const AstNode& node);
    void visitLatex(const AstNode& node);
    void visitReference(const AstNode& node);
    void visitItalic(const AstNode& node);
    void visitBold(const AstNode& node);

    // Whether a formula shows typeset for `selection`: it is not empty and the selection does
    // not lie within it.
    static bool formulaTypeset(const AstNode& latex, SelectionRange selection);

private:
    void addPlain(QString text, const RunStyle& style);
    void addSubstitute(QString shown, QString actual, const RunStyle& style);
    void addMarks(QLatin1String marks, bool hidden);

    QList<RichRun> m_spans;
    RunStyle m_style;
    SelectionRange m_selection;
    RichTextVisitor::FormulaCheck m_canTypeset;
};
