/*
 * Keeps a proportional line height on every paragraph of a text document, and so of a QML TextArea
 * through its textDocument property. attach listens to contentsChange and reformats only the
 * blocks an edit touched, while setLineHeight reformats the whole document. apply guards itself
 * with m_applying because setting a block format changes the document and would otherwise re-enter
 * through the same signal.
 */
#include "ui/TextLineHeight.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TextLineHeight::TextLineHeight(QObject* parent) : QObject(parent) {}

void TextLineHeight::setTextArea(QQuickItem* item) {
    if (m_textArea == item) {
        return;
    }
    m_textArea = item;
    QTextDocument* document = nullptr;
    // A null item, or one without a usable textDocument property, detaches the current document.
    if (item) {
        if (auto* quickDocument = item->property("textDocument").value<QQuickTextDocument*>()) {
            document = quickDocument->textDocument();
        }
    }
    attach(document);
    emit changed();
}

void TextLineHeight::setLineHeight(qreal lineHeight) {
    if (qFuzzyCompare(m_lineHeight, lineHeight)) {
        return;
    }
    m_lineHeight = lineHeight;
    if (m_document) {
        apply(0, m_document->characterCount());
    }
    emit changed();
}

void TextLineHeight::attach(QTextDocument* document) {
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
    }
    m_document = document;
    if (!document) {
        return;
    }
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { apply(position, added); });
    apply(0, document->characterCount());
}

void TextLineHeight::apply(int position, int length) {
    if (m_applying || !m_document) {
        return;
    }
    m_applying = true;
    // QTextBlockFormat takes percentages: a lineHeight of 1.5 becomes 150.
    const qreal percent = m_lineHeight * 100;
    // Only paragraphs whose height is not right yet: a keystroke touches one at most.
    for (QTextBlock block = m_document->findBlock(position);
         block.isValid() && block.position() <= position + length; block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight &&
            qFuzzyCompare(format.lineHeight(), percent)) {
            continue;
        }
        format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
        QTextCursor cursor(block);
        cursor.setBlockFormat(format);
    }
    m_applying = false;
}
