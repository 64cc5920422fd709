#include "markup/TextCompiler.h"

#include "markup/EditableVisitor.h"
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

RichText TextCompiler::buildEditableText(RunStyle style, SelectionRange selection,
                                         const RichTextVisitor::FormulaCheck& canTypeset) const {
    RichText result;
    result.style = style;
    if (m_text.isEmpty()) {
        return result;
    }
    AstNode root;
    try {
        root = TextParser(m_text).parse();
    } catch (const ParseException&) {
        RichRun run;
        run.style = style;
        run.text = m_text;
        run.actual = m_text;
        result.runs.append(std::move(run));
        return result;
    }
    EditableVisitor visitor(style, selection, canTypeset);
    for (const AstNode& node : root.children) {
        visitor.visit(node);
    }
    result.runs = visitor.takeSpans();
    return result;
}
