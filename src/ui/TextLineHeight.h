#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QTextDocument;

// Line height for a TextArea, which has no such property: every paragraph of the area's document
// gets a proportional line height (1.5 = one and a half times the font's line), kept as text is
// typed, pasted or replaced.
//
// QML: TextLineHeight { textArea: area; lineHeight: 1.5 }
class TextLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textArea READ textArea WRITE setTextArea NOTIFY changed)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY changed)
public:
    explicit TextLineHeight(QObject* parent = nullptr);

    QQuickItem* textArea() const { return m_textArea; }
    void setTextArea(QQuickItem* item);
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal lineHeight);

    // Without a text area (tests): the document itself.
    void attach(QTextDocument* document);

signals:
    void changed();

private:
    void apply(int position, int length);

    QPointer<QQuickItem> m_textArea;
    QPointer<QTextDocument> m_document;
    qreal m_lineHeight = 1.0;
    bool m_applying = false;
};
