#pragma once

#include "editor/BodyHighlighter.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

class QSGTexture;

// Draws the typeset formulas of a highlighted body field over the room BodyHighlighter reserves
// for them. It is a child of the text area placed at its padding, so it moves with the text
// when the field scrolls; the pictures' places are taken from the document's layout and taken
// again whenever the layout, the formulas, the part on screen or the input method's pre-edit
// change (text after a pre-edit in the same paragraph is laid out that much further on). A
// picture wider than the overlay is cut at its right edge. In a long body only the pictures
// near the screen are placed, so a keystroke costs the same in a long body as in a short one.
//
// QML: BodyFormulaOverlay { parent: area; x: area.leftPadding; y: area.topPadding
//                           width: area.width - area.leftPadding - area.rightPadding
//                           highlighter: highlighter }
class BodyFormulaOverlay : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BodyHighlighter* highlighter READ highlighter WRITE setHighlighter NOTIFY
                   highlighterChanged)
    Q_PROPERTY(int count READ count NOTIFY placed)
    // The part of the overlay shown on screen (in its own coordinates), when it sits in a view
    // that scrolls: only the formulas there and a screen's height around it are placed. Empty
    // (the default) places every formula.
    Q_PROPERTY(QRectF visibleArea READ visibleArea WRITE setVisibleArea NOTIFY visibleAreaChanged)

public:
    explicit BodyFormulaOverlay(QQuickItem* parent = nullptr);
    ~BodyFormulaOverlay() override;

    BodyHighlighter* highlighter() const { return m_highlighter; }
    void setHighlighter(BodyHighlighter* highlighter);
    QRectF visibleArea() const { return m_visibleArea; }
    void setVisibleArea(const QRectF& area);

    struct Placement {
        QRectF rect;  // in the document's coordinates
        QImage image;
        int position = 0;  // of the formula's first "$" in the body
    };
    // Where the pictures go now (lays out what is pending first).
    QList<Placement> placements();
    int count() const { return int(m_placements.size()); }
    // The picture rectangles, for tests: [{x, y, width, height, position}].
    Q_INVOKABLE QVariantList formulaRects();

signals:
    void highlighterChanged();
    void visibleAreaChanged();
    // The pictures were placed again.
    void placed();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void releaseResources() override;

private slots:
    void schedule();

private:
    void place();
    void connectDocument();
    void releaseTextures();

    QPointer<BodyHighlighter> m_highlighter;
    QRectF m_visibleArea;
    QList<Placement> m_placements;
    bool m_dirty = true;
    qreal m_drawnWidth = -1;                // the width the pictures were cut at when last drawn
    QHash<qint64, QSGTexture*> m_textures;  // by image cache key
    QList<QMetaObject::Connection> m_connections;
};
