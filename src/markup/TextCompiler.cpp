/*
 * Both renderers share one path: the body is parsed whole, each top-level node goes through the
 * given visitor, and the visitor's collected runs become the result. An empty body gives a result
 * with no runs; a body the parser rejects gives one plain run standing for the whole body.
 */
#include "markup/TextCompiler.h"

#include "markup/EditableVisitor.h"
#include "markup/TextParser.h"

namespace {

// The runs of `text` through `visitor`; a text that does not parse is one plain run.
template <class Visitor>
RichText compile(const QString& text, RunStyle style, Visitor visitor) {
    RichText result;
    result.style = style;
    // The parser is not run for an empty body.
    if (text.isEmpty()) {
        return result;
    }
    AstNode root;
    try {
        root = TextParser(text).parse();
    } catch (const ParseException&) {
        RichRun run;
        run.style = style;
        run.text = text;
        run.actual = text;
        result.runs.append(std::move(run));
        return result;
    }
    for (const AstNode& node : root.children) {
        // The visitor is taken by value, so each call starts from an empty run list.
        visitor.visit(node);
    }
    result.runs = visitor.takeSpans();
    return result;
}

}  // namespace

RichText TextCompiler::buildRichText(RunStyle style, bool renderLatex, SelectionRange selection,
                                     bool withJump,
                                     const RichTextVisitor::FormulaCheck& canTypeset) const {
    // `style` serves both as the root's base style and as the visitor's starting style.
    return compile(m_text, style,
                   RichTextVisitor(style, selection, withJump, renderLatex, canTypeset));
}

RichText TextCompiler::buildEditableText(RunStyle style, SelectionRange selection,
                                         const RichTextVisitor::FormulaCheck& canTypeset) const {
    return compile(m_text, style, EditableVisitor(style, selection, canTypeset));
}
