#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QTextBlock;
class QTextDocument;

// Line height for a TextArea, which has no such property: as in card bodies read elsewhere, each
// line of every paragraph gets the room of the font's line height times (lineHeight - 1) below
// it (the same on lines that hold a formula), kept as text is typed, pasted or replaced and when
// the font changes. A line height of 1 gives the paragraphs their single height back.
//
// QML: TextLineHeight { textArea: area; lineHeight: 1.5 }
class TextLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textArea READ textArea WRITE setTextArea NOTIFY textAreaChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
public:
    explicit TextLineHeight(QObject* parent = nullptr);

    QQuickItem* textArea() const { return m_textArea; }
    void setTextArea(QQuickItem* item);
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal lineHeight);

    // Without a text area (tests, or an owner that follows the area itself): the document.
    void attach(QTextDocument* document);

    // The QTextDocument behind a TextArea (its "textDocument"); null for none.
    static QTextDocument* documentOf(QQuickItem* textArea);

public slots:
    // The document's font changed: the room below the lines follows it.
    void refresh();

signals:
    void textAreaChanged();
    void lineHeightChanged();

private:
    // Gives the paragraphs in [from, to] the line height, when they do not have it yet.
    void apply(int from, int to);
    bool hasLineHeight(const QTextBlock& block) const;
    qreal lineDistance() const;

    QPointer<QQuickItem> m_textArea;
    QPointer<QTextDocument> m_document;
    qreal m_lineHeight = 1.0;
};
