/*
 * Builds the runs of the edited body by walking top-level nodes through the shared visit helpers.
 * Runs go into one list, while the current style is changed on entering a span and restored on
 * leaving it. The selection decides, per span, whether its marks are hidden and, per formula,
 * whether it shows typeset; the optional check can still keep a formula as source.
 */
#include "markup/EditableVisitor.h"

EditableVisitor::EditableVisitor(RunStyle style, SelectionRange selection,
                                 RichTextVisitor::FormulaCheck canTypeset)
    : m_style(style), m_selection(selection), m_canTypeset(std::move(canTypeset)) {}

void EditableVisitor::visit(const AstNode& node) {
    visitTopLevel(*this, node);
}

bool EditableVisitor::formulaTypeset(const AstNode& latex, SelectionRange selection) {
    // For a formula at 10..20, a caret at (15, 15) gives source. No selection (-1, -1), a caret at
    // (25, 25) or a selection 5..15 gives it typeset, since one end lies outside.
    return !latex.text.isEmpty() && (selection.start < latex.start || selection.end > latex.end);
}

void EditableVisitor::addPlain(QString text, const RunStyle& style) {
    m_spans.append(RichRun::plain(std::move(text), style));
}

void EditableVisitor::addSubstitute(QString shown, QString actual, const RunStyle& style) {
    m_spans.append(RichRun::substitute(std::move(shown), std::move(actual), style));
}

void EditableVisitor::visitText(const AstNode& node) {
    addPlain(node.text, m_style);
}

void EditableVisitor::visitListDot(const AstNode& node) {
    // Bullets are never bold. Showing "• " for "* " keeps the run's length, because "•" is one
    // UTF-16 unit.
    RunStyle normal = m_style;
    normal.bold = false;
    addSubstitute(node.text + QStringLiteral("• "), node.text + QLatin1String("* "), normal);
}

void EditableVisitor::visitLatex(const AstNode& node) {
    QString source = QLatin1String("$$") + node.text + QLatin1String("$$");
    if (!formulaTypeset(node, m_selection) ||
        (m_canTypeset && !m_canTypeset(node.text, node.isBlock))) {
        addPlain(std::move(source), m_style);
        return;
    }
    RichRun run;
    run.kind = RichRun::Kind::Formula;
    run.style = m_style;
    run.isBlock = node.isBlock;
    run.text = node.text;
    run.actual = std::move(source);
    m_spans.append(std::move(run));
}

void EditableVisitor::visitReference(const AstNode& node) {
    RunStyle accent = m_style;
    accent.accent = true;
    addPlain(QLatin1String("[[") + node.text + QLatin1String("]]"), accent);
}

void EditableVisitor::addMarks(QLatin1String marks, bool hidden) {
    if (hidden) {
        addSubstitute(QString(), marks, m_style);
    } else {
        addPlain(marks, m_style);
    }
}

void EditableVisitor::visitItalic(const AstNode& node) {
    // Saving and restoring the outer style lets nested spans combine: bold inside italic is both,
    // and text after the italic span is neither.
    const RunStyle outer = m_style;
    m_style.italic = true;
    m_style.resetLetterSpacing = true;
    const bool hidden = marksHidden(node, m_selection);
    addMarks(QLatin1String("*"), hidden);
    visitEmphasisChildren(*this, node, QLatin1String("italic"));
    addMarks(QLatin1String("*"), hidden);
    m_style = outer;
}

void EditableVisitor::visitBold(const AstNode& node) {
    const RunStyle outer = m_style;
    m_style.bold = true;
    m_style.resetLetterSpacing = true;
    const bool hidden = marksHidden(node, m_selection);
    addMarks(QLatin1String("**"), hidden);
    visitEmphasisChildren(*this, node, QLatin1String("bold"));
    addMarks(QLatin1String("**"), hidden);
    m_style = outer;
}
