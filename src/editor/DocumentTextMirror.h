#pragma once

#include <QPointer>
#include <QString>

class QTextDocument;

// The plain text of a QTextDocument (as toPlainText gives it: line breaks as "\n", no-break
// spaces as spaces), kept in step with the document's changes without reading the whole text
// again: a keystroke in a long body costs the length of the change, not of the body. The owner
// passes on every contentsChange of the document.
//
// A text that others still hold (shared, as QString shares) is not changed in place: the new
// text is written into a buffer of an earlier text that nobody holds any more, kept for that,
// so typing into a long body does not map fresh memory for a copy of the body on every key.
class DocumentTextMirror {
public:
    // Reads the whole text of `document` (none: an empty text).
    void reset(QTextDocument* document);
    // Follows a contentsChange(position, removed, added). False when the text stayed the same (a
    // change of formats only, which documents report the same way).
    bool follow(int position, int removed, int added);
    const QString& text() const { return m_text; }
    // The last change was not followed but read whole (a change reported across the
    // document's end, as setting a whole new text is).
    bool readWhole() const { return m_readWhole; }

    // The plain text of [from, from + length) of `document`.
    static QString plainText(const QTextDocument& document, int from, int length);

private:
    // Replaces [position, position + removed) of the text with `inserted`.
    void replace(qsizetype position, qsizetype removed, const QString& inserted);

    QPointer<QTextDocument> m_document;
    QString m_text;
    bool m_readWhole = false;
    // Earlier texts, the oldest first: once nobody else holds one, its buffer is written over.
    QString m_spares[2];
};
