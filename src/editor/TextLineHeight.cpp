/*
 * Keeps extra room below every line of a TextArea's QTextDocument by giving its paragraphs a
 * line-distance block format. setTextArea finds the document through the item's "textDocument"
 * property and hands it to attach, which listens for contentsChange and queues apply over each
 * edited range. refresh, a font change or a new lineHeight re-apply it to the whole document.
 * apply skips paragraphs that hasLineHeight already accepts and merges one format over the rest,
 * with the room computed by lineDistance from the document's default font.
 */
#include "editor/TextLineHeight.h"

#include <QFontMetricsF>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

TextLineHeight::TextLineHeight(QObject* parent) : QObject(parent) {}

void TextLineHeight::setTextArea(QQuickItem* item) {
    if (m_textArea == item) {
        return;
    }
    if (m_textArea) {
        // Drops every connection from the old area to this object, so its font changes stop
        // calling refresh.
        disconnect(m_textArea, nullptr, this, nullptr);
    }
    m_textArea = item;
    if (item) {
        // String-based connect, because fontChanged is found on the item at run time rather than
        // on QQuickItem.
        connect(item, SIGNAL(fontChanged(QFont)), this, SLOT(refresh()));
    }
    // Runs for a null item too, which disconnects and forgets the old document.
    attach(documentOf(item));
    emit textAreaChanged();
}

QTextDocument* TextLineHeight::documentOf(QQuickItem* textArea) {
    // value<QQuickTextDocument*>() yields null when the property is missing or of another type.
    auto* quickDocument =
        textArea ? textArea->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    return quickDocument ? quickDocument->textDocument() : nullptr;
}

void TextLineHeight::setLineHeight(qreal lineHeight) {
    if (qFuzzyCompare(m_lineHeight, lineHeight)) {
        return;
    }
    m_lineHeight = lineHeight;
    // The document is reformatted before listeners hear of the new value.
    refresh();
    emit lineHeightChanged();
}

void TextLineHeight::attach(QTextDocument* document) {
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
    }
    m_document = document;
    if (!document) {
        return;
    }
    // A document reports what an edit inserted only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Also with nothing added: clearing or replacing the whole text resets the formats.
        if (!qFuzzyCompare(m_lineHeight, 1.0)) {
            // Not while the document is reporting its change: just after.
            QMetaObject::invokeMethod(
                this, [this, position, added] { apply(position, position + added); },
                Qt::QueuedConnection);
        }
    });
    if (!qFuzzyCompare(m_lineHeight, 1.0)) {
        // characterCount includes the final paragraph separator; apply clamps the end.
        apply(0, document->characterCount());
    }
}

void TextLineHeight::refresh() {
    if (m_document) {
        apply(0, m_document->characterCount());
    }
}

bool TextLineHeight::hasLineHeight(const QTextBlock& block) const {
    const QTextBlockFormat format = block.blockFormat();
    const qreal distance = lineDistance();
    if (distance <= 0) {
        // Single height is met by blocks that have no line-height property at all, so untouched
        // text needs no write.
        return !format.hasProperty(QTextFormat::LineHeight) ||
               format.lineHeightType() == QTextBlockFormat::SingleHeight;
    }
    return format.lineHeightType() == QTextBlockFormat::LineDistanceHeight &&
           qFuzzyCompare(format.lineHeight(), distance);
}

qreal TextLineHeight::lineDistance() const {
    if (!m_document || m_lineHeight <= 1.0) {
        return 0;
    }
    // Rounded to a quarter pixel: font height 15.3 and lineHeight 1.5 give 15.3 × 0.5 × 4 = 30.6,
    // rounded to 31, then / 4 = 7.75.
    return std::round(QFontMetricsF(m_document->defaultFont()).height() * (m_lineHeight - 1.0) *
                      4) /
           4;
}

// Line height is a paragraph format, so it is written into the document. New paragraphs mostly
// take it from the one they split from; pasted ones may not.
void TextLineHeight::apply(int from, int to) {
    if (!m_document) {
        return;
    }
    QTextBlock first = m_document->findBlock(from);
    // Only the leading blocks that already have the format are skipped; from the first one that
    // lacks it, the whole rest of the range is merged.
    while (first.isValid() && first.position() <= to && hasLineHeight(first)) {
        first = first.next();
    }
    if (!first.isValid() || first.position() > to) {
        return;
    }
    // A fresh format that holds only the line height, so merging keeps every other paragraph
    // property.
    QTextBlockFormat format;
    if (const qreal distance = lineDistance(); distance > 0) {
        format.setLineHeight(distance, QTextBlockFormat::LineDistanceHeight);
    } else {
        format.setLineHeight(100, QTextBlockFormat::SingleHeight);
    }
    QTextCursor cursor(m_document);
    cursor.setPosition(first.position());
    // The last valid cursor position is characterCount() - 1, and `to` may be characterCount
    // itself.
    cursor.setPosition(std::min(to, m_document->characterCount() - 1), QTextCursor::KeepAnchor);
    // The merge reaches every block that the selection touches.
    cursor.mergeBlockFormat(format);
}
