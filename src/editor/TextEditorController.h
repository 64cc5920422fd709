#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QSyntaxHighlighter>

// A one-line text field that shows what is typed in the card body's formatting (rich mode), as
// the reading renderer draws a body: bold and italic spans with their marks hidden, shown again
// while the field's cursor or selection touches either end of the span; bullets as "•";
// references accented; formulas as their "$$" text. The field's document keeps the typed text
// as it is, so editing, copying and the input method work on it unchanged. In plain mode the
// text is drawn as it is.
//
// The field is a TextArea (or TextEdit) kept to one line: the controller turns line breaks that
// come in (typed or pasted) into blanks.
//
// QML: TextEditorController { id: name; textArea: area; accentColor: Theme.accent }
class TextEditorController : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textArea READ textArea WRITE setTextArea NOTIFY textAreaChanged)
    Q_PROPERTY(bool plainMode READ plainMode WRITE setPlainMode NOTIFY plainModeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    // The field's text; setting it replaces the field's contents.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TextEditorController(QObject* parent = nullptr);
    ~TextEditorController() override;

    QQuickItem* textArea() const { return m_textArea; }
    void setTextArea(QQuickItem* item);
    bool plainMode() const { return m_plainMode; }
    void setPlainMode(bool plain);
    QColor accentColor() const { return m_accentColor; }
    void setAccentColor(const QColor& color);
    QString text() const;
    void setText(const QString& text);
    Q_INVOKABLE void clear() { setText(QString()); }

signals:
    void textAreaChanged();
    void plainModeChanged();
    void accentColorChanged();
    void textChanged();

protected:
    void highlightBlock(const QString& text) override;

private slots:
    void selectionMovedSlot();

private:
    void contentsChanged();

    QPointer<QQuickItem> m_textArea;
    bool m_plainMode = false;
    QColor m_accentColor = QColor(0x00, 0x96, 0x88);
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
    bool m_joining = false;
    QString m_text;  // while no field is attached
};
