#pragma once

#include "markup/RichText.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>

// Fills the selectable text of the card panel: the title (the large title style), and when the
// body is not empty a line break, a blank of 28 px and the body rendered for reading with its
// formulas typeset. Copying maps what is selected back to the card's own text: the title's
// first character copies as "# " and the character, the blank as a line break, bullets and
// hidden marks as the marks they stand for, a formula as its "$$" source.
class CardDetailDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY changed)
    Q_PROPERTY(QFont bodyFont READ bodyFont WRITE setBodyFont NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY changed)
public:
    explicit CardDetailDocument(QObject* parent = nullptr);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString content() const { return m_content; }
    void setContent(const QString& content);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    QFont bodyFont() const { return m_bodyFont; }
    void setBodyFont(const QFont& font);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor accentColor() const { return m_accentColor; }
    void setAccentColor(const QColor& color);

    // The card's text behind the document positions [start, end).
    Q_INVOKABLE QString copyText(int start, int end) const;
    // Puts copyText on the clipboard.
    Q_INVOKABLE void copy(int start, int end) const;
    // The title of the reference at a document position, or "".
    Q_INVOKABLE QString referenceAt(int position) const;

    // The document text as shown (for tests).
    Q_INVOKABLE QString shownText() const;

signals:
    void changed();

private:
    struct Segment {
        int start = 0;       // in the document
        int length = 0;      // shown length
        QString actual;      // the card text it stands for
        bool whole = false;  // copied whole when touched (substitutes, formulas)
        QString referenceTitle;
    };

    void scheduleBuild();
    void build();
    void append(class QTextCursor& cursor, const QString& shown, const QString& actual, bool whole,
                const class QTextCharFormat& format, const QString& referenceTitle = {});

    QPointer<QQuickTextDocument> m_document;
    QString m_title;
    QString m_content;
    QFont m_titleFont;
    QFont m_bodyFont;
    QColor m_color = Qt::black;
    QColor m_accentColor = Qt::blue;
    QList<Segment> m_segments;
    bool m_buildPending = false;
};
