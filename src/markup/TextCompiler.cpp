#include "markup/TextCompiler.h"

#include "markup/TextParser.h"

RichText TextCompiler::buildRichText(RunStyle style, bool renderLatex, SelectionRange selection,
                                     bool withJump,
                                     const RichTextVisitor::FormulaCheck& canTypeset) const {
    RichText result;
    result.style = style;
    AstNode root;
    try {
        root = TextParser(m_text).parse();
    } catch (const ParseException&) {
        if (!m_text.isEmpty()) {
            RichRun run;
            run.style = style;
            run.text = m_text;
            run.actual = m_text;
            result.runs.append(std::move(run));
        }
        return result;
    }
    RichTextVisitor visitor(style, selection, withJump, renderLatex, canTypeset);
    for (const AstNode& node : root.children) {
        visitor.visit(node);
    }
    result.runs = visitor.takeSpans();
    return result;
}
