#pragma once

#include "markup/RichText.h"
#include "markup/RichTextVisitor.h"

#include <QString>

// Renders a card body. Every call parses the body again; nothing is cached.
class TextCompiler {
public:
    explicit TextCompiler(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }

    // The reading renderer: the body's runs over the base `style` (see RichText.h). Card tiles
    // and details pass renderLatex and withJump on and no selection; a rich-mode text field
    // passes its selection. A body the parser rejects is shown as one plain run of the body.
    RichText buildRichText(RunStyle style = {}, bool renderLatex = false,
                           SelectionRange selection = {}, bool withJump = false,
                           const RichTextVisitor::FormulaCheck& canTypeset = {}) const;

    // The editor's renderer: the runs the body field shows while it is edited, for the field's
    // `selection` (see EditableVisitor). Every run stands for its own body text, so the runs'
    // actual texts joined give the body. A body the parser rejects is one plain run of the body.
    RichText buildEditableText(RunStyle style = {}, SelectionRange selection = {},
                               const RichTextVisitor::FormulaCheck& canTypeset = {}) const;

private:
    QString m_text;
};
