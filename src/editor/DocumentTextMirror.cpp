#include "editor/DocumentTextMirror.h"

#include <QTextCursor>
#include <QTextDocument>

void DocumentTextMirror::reset(QTextDocument* document) {
    m_document = document;
    m_text = document ? document->toPlainText() : QString();
    m_readWhole = true;
    for (QString& spare : m_spares) {
        spare = QString();
    }
}

QString DocumentTextMirror::plainText(const QTextDocument& document, int from, int length) {
    if (length <= 0) {
        return {};
    }
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // As toPlainText gives them.
    for (QChar& c : text) {
        switch (c.unicode()) {
            case 0xfdd0:  // the beginning and the end of a frame
            case 0xfdd1:
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
                c = u'\n';
                break;
            case QChar::Nbsp:
                c = u' ';
                break;
            default:
                break;
        }
    }
    return text;
}

bool DocumentTextMirror::follow(int position, int removed, int added) {
    if (!m_document) {
        return false;
    }
    const qsizetype length = m_document->characterCount() - 1;  // without the final separator
    const bool fits = position >= 0 && removed >= 0 && added >= 0 &&
                      position + removed <= m_text.size() &&
                      m_text.size() - removed + added == length;
    m_readWhole = !fits;
    if (!fits) {
        // A change reported across the document's last separator (setting a whole new text
        // does that): read it all again.
        const QString before = m_text;
        m_text = m_document->toPlainText();
        return m_text != before;
    }
    const QString inserted = plainText(*m_document, position, added);
    if (removed == added && QStringView(m_text).mid(position, removed) == inserted) {
        return false;
    }
    replace(position, removed, inserted);
    return true;
}

void DocumentTextMirror::replace(qsizetype position, qsizetype removed, const QString& inserted) {
    if (m_text.isDetached()) {
        m_text.replace(position, removed, inserted);
        return;
    }
    const qsizetype length = m_text.size() - removed + inserted.size();
    QString next;
    for (QString& spare : m_spares) {
        if (spare.isDetached() && spare.capacity() >= length) {
            next = std::move(spare);
            next.resize(0);  // keeps the buffer
            break;
        }
    }
    if (next.capacity() < length) {
        // Room to grow for a while before the buffer is too small.
        next.reserve(length + length / 16 + 64);
    }
    next.append(QStringView(m_text).left(position));
    next.append(inserted);
    next.append(QStringView(m_text).mid(position + removed));
    // The text before this change is kept as a spare, in the place of the oldest.
    m_spares[0] = std::move(m_spares[1]);
    m_spares[1] = std::exchange(m_text, std::move(next));
}
