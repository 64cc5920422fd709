/*
 * Appends one or more runs to m_spans for each node it is handed, in body order. visit passes each
 * top-level node and this visitor to visitTopLevel. Emphasis methods change m_style in place, so
 * the runs of the children visited meanwhile carry bold or italic, and restore it afterwards.
 * Whether an emphasis span's marks show is decided once per span by marksHidden against the
 * selection.
 */
#include "markup/RichTextVisitor.h"

namespace {

// Each hidden "*" shows as one zero-width space, one code unit for one, so offsets in the shown
// text stay body offsets.
const QString kZeroWidth = QStringLiteral("\u200B");
const QString kStar = QStringLiteral("*");

}  // namespace

RichTextVisitor::RichTextVisitor(RunStyle style, SelectionRange selection, bool withJump,
                                 bool renderLatex, FormulaCheck canTypeset)
    : m_style(style),
      m_selection(selection),
      m_withJump(withJump),
      m_renderLatex(renderLatex),
      m_canTypeset(std::move(canTypeset)) {}

void RichTextVisitor::visit(const AstNode& node) {
    visitTopLevel(*this, node);
}

void RichTextVisitor::addPlain(QString text, const RunStyle& style) {
    m_spans.append(RichRun::plain(std::move(text), style));
}

void RichTextVisitor::addSubstitute(QString shown, QString actual, const RunStyle& style) {
    m_spans.append(RichRun::substitute(std::move(shown), std::move(actual), style));
}

void RichTextVisitor::visitText(const AstNode& node) {
    addPlain(node.text, m_style);
}

// node.text is what the list match held before its "*" (line breaks and spaces), so the three runs
// stand for the whole match: "\n * " gives "\n ", "•" for "*", then " ".
void RichTextVisitor::visitListDot(const AstNode& node) {
    RunStyle bold = m_style;
    bold.bold = true;
    addPlain(node.text, bold);
    addSubstitute(QStringLiteral("•"), kStar, bold);
    addPlain(QStringLiteral(" "), bold);
}

// Three outcomes: with renderLatex off, the whole "$$…$$" as written; when a checker is given and
// refuses, only the formula source as plain text; otherwise a Formula run.
void RichTextVisitor::visitLatex(const AstNode& node) {
    const QString source = QLatin1String("$$") + node.text + QLatin1String("$$");
    if (!m_renderLatex) {
        addPlain(source, m_style);
        return;
    }
    if (m_canTypeset && !m_canTypeset(node.text, node.isBlock)) {
        addPlain(node.text, m_style);
        return;
    }
    RichRun run;
    run.kind = RichRun::Kind::Formula;
    run.style = m_style;
    run.isBlock = node.isBlock;
    run.text = node.text;
    run.actual = source;
    m_spans.append(std::move(run));
}

void RichTextVisitor::visitReference(const AstNode& node) {
    RunStyle accent = m_style;
    accent.accent = true;
    addPlain(QLatin1String("[[") + node.text + QLatin1String("]]"), accent);
    // Jump data goes on the run just appended, the accented "[[title]]".
    if (m_withJump) {
        m_spans.last().jump = true;
        m_spans.last().title = node.text;
    }
}

// The runs of the marks are written around the children's runs directly; whether the marks
// show is known before the children are visited.
void RichTextVisitor::visitItalic(const AstNode& node) {
    const RunStyle outer = m_style;
    // A reference, not a copy: the children visited below inherit italic through m_style.
    RunStyle& style = m_style;
    style.italic = true;
    style.resetLetterSpacing = true;
    const bool hidden = marksHidden(node, m_selection);
    if (hidden) {
        addSubstitute(kZeroWidth, kStar, style);
        // An empty plain run that shows and stands for nothing, so offsets are not shifted.
        addPlain(QString(), style);
    } else {
        addPlain(kStar, style);
    }
    visitEmphasisChildren(*this, node, QLatin1String("italic"));
    if (hidden) {
        addSubstitute(kZeroWidth, kStar, style);
    } else {
        addPlain(kStar, style);
    }
    // Restored so runs after the span are not italic.
    m_style = outer;
}

void RichTextVisitor::visitBold(const AstNode& node) {
    const RunStyle outer = m_style;
    RunStyle& style = m_style;
    style.bold = true;
    style.resetLetterSpacing = true;
    const bool hidden = marksHidden(node, m_selection);
    if (hidden) {
        addSubstitute(kZeroWidth, kStar, style);
        addSubstitute(kZeroWidth, kStar, style);
        // Empty on both sides, so it carries nothing and may be skipped by the view.
        addSubstitute(QString(), QString(), style);
    } else {
        addPlain(QStringLiteral("**"), style);
    }
    visitEmphasisChildren(*this, node, QLatin1String("bold"));
    if (hidden) {
        addSubstitute(kZeroWidth, kStar, style);
        addSubstitute(kZeroWidth, kStar, style);
    } else {
        addPlain(QStringLiteral("**"), style);
    }
    m_style = outer;
}
