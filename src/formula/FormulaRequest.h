#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

class QFont;

// How a formula is set: inline on the text baseline (TeX's text style) or centred on a line of its
// own (display style).
enum class FormulaStyle : quint8 { Inline, Display };

// One formula to typeset, with everything the picture depends on.
struct FormulaRequest {
    QString tex;  // the TeX source, without the "$$" marks
    FormulaStyle style = FormulaStyle::Inline;
    // The x-height of the surrounding text in logical pixels: the formula's letters get the same
    // x-height, as TeX does when it follows the running text. See xHeightOf / xHeightForEm.
    qreal xHeight = 7.0;
    QColor color = Qt::black;
    qreal devicePixelRatio = 1.0;

    bool display() const { return style == FormulaStyle::Display; }

    // The x-height of a font, to set formulas in text of that font.
    static qreal xHeightOf(const QFont& font);
    // The x-height that makes the formula's em `emPixels` pixels (its font size).
    static qreal xHeightForEm(qreal emPixels) { return emPixels * kXHeightPerEm; }

    // The math font's x-height as a fraction of its em.
    static constexpr qreal kXHeightPerEm = 0.442;

    friend bool operator==(const FormulaRequest&, const FormulaRequest&) = default;
};

inline size_t qHash(const FormulaRequest& request, size_t seed = 0) {
    return qHashMulti(seed, request.tex, quint8(request.style), request.xHeight,
                      request.color.rgba(), request.devicePixelRatio);
}
