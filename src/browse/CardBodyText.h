#pragma once

#include "browse/CardBodyLayout.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSet>

class FormulaTypesetter;

// Shows a card body formatted for reading: emphasis, bullets, accented references and typeset
// formulas, wrapped to the item's width and optionally cut after a number of lines with "…".
//
// CardBodyLayout places the text; this item feeds it the formula pictures, paints the lines and
// paints each picture over the room its formula holds in the line. A display formula wider than
// the item is clipped and dragged sideways. Until a formula's picture arrives (and for good when
// it cannot be typeset) its source is drawn as text; the typesetter is never waited for.
//
// The layout is kept for the current width and remade only when something it depends on changes.
class CardBodyText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY
                   maximumLineCountChanged)
    Q_PROPERTY(bool withJump READ withJump WRITE setWithJump NOTIFY withJumpChanged)
    Q_PROPERTY(bool renderLatex READ renderLatex WRITE setRenderLatex NOTIFY renderLatexChanged)
    Q_PROPERTY(
        int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionStartChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionEndChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY truncatedChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)

public:
    explicit CardBodyText(QQuickItem* parent = nullptr);
    ~CardBodyText() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor accentColor() const { return m_accentColor; }
    void setAccentColor(const QColor& color);
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal lineHeight);
    int maximumLineCount() const { return m_maximumLineCount; }
    void setMaximumLineCount(int count);
    bool withJump() const { return m_withJump; }
    void setWithJump(bool on);
    bool renderLatex() const { return m_renderLatex; }
    void setRenderLatex(bool on);
    int selectionStart() const { return m_selectionStart; }
    void setSelectionStart(int position);
    int selectionEnd() const { return m_selectionEnd; }
    void setSelectionEnd(int position);
    bool truncated() const;
    int lineCount() const;

    // The typesetter: FormulaTypesetter::shared() unless one is set on the item.
    FormulaTypesetter* typesetter() const;
    void setTypesetter(FormulaTypesetter* typesetter);

    // The title of the reference at `point` (item coordinates), or "" when there is none there.
    Q_INVOKABLE QString referenceAt(const QPointF& point) const;
    // Lays out now what is pending (normally done before the next frame).
    Q_INVOKABLE void forceLayout();

    // What the layout holds, for tests and tools.
    using FormulaBox = CardBodyLayout::FormulaBox;
    QList<FormulaBox> formulaBoxes() const;
    // The rectangles of the shown references, in order (one per reference, its first line).
    QList<QRectF> referenceRects() const;
    // The shown text: paragraphs joined by "\n", a typeset formula as one U+200B.
    QString shownText() const;
    // The baseline y of each shown line.
    QList<qreal> lineBaselines() const;

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void accentColorChanged();
    void lineHeightChanged();
    void maximumLineCountChanged();
    void withJumpChanged();
    void renderLatexChanged();
    void selectionStartChanged();
    void selectionEndChanged();
    void truncatedChanged();
    void lineCountChanged();
    // A reference was tapped (only while withJump is on).
    void referenceTapped(const QString& title);
    // A tap on a formula wider than the item, which takes presses to be dragged sideways. Taps
    // anywhere else but on a reference are not taken: they reach the items below.
    void tapped();

protected:
    void paint(QPainter* painter) override;
    void componentComplete() override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    using Formula = CardBodyLayout::Formula;
    enum Dirty : quint8 { Clean = 0, NeedsLayout = 1, NeedsBuild = 2 };

    void invalidate(Dirty what);
    void build();
    void layout();
    void updateHover(const QPointF& point);
    void paintWideFormula(QPainter* painter, const Formula& formula, qreal top,
                          qreal itemWidth) const;
    qreal devicePixelRatioNow() const;
    void formulaArrived(const FormulaRequest& request, const FormulaImage& image);

    // Properties.
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    QColor m_accentColor = QColor(0x1a, 0x73, 0xe8);
    qreal m_lineHeight = 1.0;
    int m_maximumLineCount = 0;
    bool m_withJump = false;
    bool m_renderLatex = true;
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
    QPointer<FormulaTypesetter> m_typesetter;
    bool m_ownTypesetterSet = false;

    // Built from the body and laid out for m_layoutWidth.
    CardBodyLayout m_layout;
    QHash<FormulaRequest, FormulaImage> m_images;  // pictures (or failures) received
    QSet<FormulaRequest> m_requested;
    QList<qreal> m_formulaScroll;  // sideways offset per formula (in body order)
    qreal m_layoutWidth = -1;
    quint8 m_dirty = NeedsBuild;

    // Pointer state.
    QString m_pressedReference;
    int m_dragFormula = -1;
    qreal m_dragRoom = 0;  // how far the dragged formula can scroll
    QPointF m_pressPoint;
    qreal m_pressScroll = 0;
    bool m_hoverOnReference = false;
};
