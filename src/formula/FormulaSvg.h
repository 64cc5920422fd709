#pragma once

#include "formula/FormulaImage.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QTransform>

// A formula as MathJax draws it in SVG, made ready for QSvgRenderer.
//
// MathJax's SVG is in thousandths of an em with the baseline at y = 0. It draws the stretched
// middle of long arrows, braces and tall delimiters as nested <svg> elements that clip a scaled
// glyph; QSvgRenderer ignores nested <svg> elements, so those pieces would vanish. Parsing lifts
// every nested <svg> out of the document into a piece of its own, drawn afterwards at its place
// with its viewport as the clip.
class FormulaSvg {
public:
    // Parses MathJax's SVG text; returns an invalid FormulaSvg when it is not such a picture.
    static FormulaSvg parse(const QByteArray& svg);

    bool isValid() const { return m_viewBox.isValid(); }
    QRectF viewBox() const { return m_viewBox; }  // in 1/1000 em
    int pieceCount() const { return int(m_pieces.size()); }

    // Draws the formula with the given x-height (em = xHeight / 0.442) in `color`.
    FormulaImage render(qreal xHeight, const QColor& color, qreal devicePixelRatio) const;
    // Draws it as QSvgRenderer alone would, without the lifted pieces (to measure what they add).
    FormulaImage renderWithoutPieces(qreal xHeight, const QColor& color,
                                     qreal devicePixelRatio) const;

private:
    struct Piece {
        QByteArray svg;        // a document of its own, in the nested element's viewBox units
        QTransform transform;  // from the nested element's parent coordinates to the formula's
        QRectF viewport;       // the nested element's x, y, width, height: also its clip
        QRectF viewBox;
    };

    FormulaImage draw(qreal xHeight, const QColor& color, qreal devicePixelRatio,
                      bool withPieces) const;

    QByteArray m_document;  // the formula without its pieces
    QList<Piece> m_pieces;
    QRectF m_viewBox;
};
