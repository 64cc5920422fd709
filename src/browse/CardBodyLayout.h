#pragma once

#include "formula/FormulaImage.h"
#include "formula/FormulaRequest.h"
#include "markup/RichText.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A card body laid out for reading, as CardBodyText paints it: the runs of the reading renderer
// cut into paragraphs at line breaks, each paragraph wrapped by a QTextLayout of its own, and
// the lines stacked, optionally cut after a number of lines with "…". The proportional line
// height spaces paragraphs: its extra room goes half above a paragraph and half below it, while
// the lines a paragraph wraps onto follow each other at the font's own spacing.
//
// A typeset formula takes the place of one zero-width space, made as wide as the picture by
// letter spacing and drawn transparent; its picture belongs on the line's baseline, which sits
// low enough for the picture's height above it and the line's bottom far enough below for its
// depth. A display formula alone on its line is centred. A formula whose picture is not known
// (not typeset yet, or not typesettable) shows its source as text.
class CardBodyLayout {
public:
    // How the runs are drawn.
    struct Style {
        QFont font;
        QColor color = Qt::black;
        QColor accentColor = QColor(0x1a, 0x73, 0xe8);
        bool renderLatex = true;
        qreal devicePixelRatio = 1.0;  // of the formula pictures
    };
    // The picture of a formula when it is known (typeset, or failed to be), nullopt while not.
    using FormulaLookup = std::function<std::optional<FormulaImage>(const FormulaRequest&)>;

    struct Formula {
        FormulaRequest request;
        int index = 0;      // among the body's formulas
        int position = -1;  // of its placeholder in its paragraph (when ok)
        bool ok = false;    // typeset: the picture is shown
        bool failed = false;
        FormulaImage image;
    };
    struct Reference {
        int start = 0;
        int end = 0;
        QString title;
    };
    struct Paragraph {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        std::vector<Formula> formulas;
        QList<Reference> references;
        bool displayFormula = false;  // holds one typeset display formula and nothing else
        std::unique_ptr<QTextLayout> layout;
    };
    // One shown line and the room it owns.
    struct Line {
        int paragraph = 0;
        int line = 0;   // within the paragraph's layout
        qreal top = 0;  // the room the line owns, leading included
        qreal bottom = 0;
        qreal baseline = 0;
        qreal clipX = -1;  // the last shown line cut for the ellipsis: x where the text ends
        int clipPosition = -1;
    };
    // Where a formula is, for tests and tools.
    struct FormulaBox {
        QString tex;
        bool display = false;
        bool typeset = false;    // the picture is shown
        bool failed = false;     // cannot be typeset: the source is shown instead
        QRectF placeholder;      // the room reserved in the line (when typeset)
        QRectF image;            // where the picture is painted (before sideways scrolling)
        qreal scroll = 0;        // how far a picture wider than the item is dragged sideways
        qreal lineBaseline = 0;  // y of the baseline of the line holding it
        int line = -1;           // index of that line among all shown lines
    };

    static constexpr QChar kPlaceholder = QChar(0x200B);  // zero-width space
    static constexpr QChar kEllipsis = QChar(0x2026);
    // A line limit at or above this shows every line.
    static constexpr int kNoLineLimit = 9999;

    // Makes the paragraphs from the runs of a body rendered for reading. `lookup` is asked for
    // every formula, in body order. The lines are gone until the next layout().
    void build(const RichText& rich, const Style& style, const FormulaLookup& lookup);
    // Lays the paragraphs out `width` wide (unwrapped when 0 or less) with the proportional
    // `lineHeight` around paragraphs, cut after `maximumLineCount` lines (none when 0 or less,
    // or kNoLineLimit).
    void layout(qreal width, qreal lineHeight, int maximumLineCount);

    const Style& style() const { return m_style; }
    const std::vector<Paragraph>& paragraphs() const { return m_paragraphs; }
    const std::vector<Line>& lines() const { return m_lines; }
    int formulaCount() const { return m_formulaCount; }
    bool hasReferences() const { return m_hasReferences; }
    // The width laid out for (0 when unwrapped).
    qreal width() const { return m_width; }
    bool truncated() const { return m_truncated; }
    // The bottom of the last line, and the widest line.
    qreal height() const { return m_height; }
    qreal naturalWidth() const { return m_naturalWidth; }

    QTextLine textLine(const Line& line) const;
    // The line whose room holds `y`, or nullptr.
    const Line* lineAt(qreal y) const;
    // The title of the reference at `point`, or "" when there is none there.
    QString referenceAt(const QPointF& point) const;
    // The typeset formula at `point` when its picture is wider than the layout, else nullptr.
    const Formula* wideFormulaAt(const QPointF& point) const;
    // The format of the character at `position` of a paragraph (the base format past its runs).
    QTextCharFormat charFormatAt(const Paragraph& paragraph, int position) const;

    // Every formula in body order (scroll left at 0).
    QList<FormulaBox> formulaBoxes() const;
    // The rectangles of the shown references, in order (one per reference, its first line).
    QList<QRectF> referenceRects() const;
    // The shown text: paragraphs joined by "\n", a typeset formula as one U+200B.
    QString shownText() const;
    // The baseline y of each shown line.
    QList<qreal> lineBaselines() const;

private:
    void cutLastLine();

    Style m_style;
    std::vector<Paragraph> m_paragraphs;
    int m_formulaCount = 0;
    bool m_hasReferences = false;

    std::vector<Line> m_lines;
    qreal m_width = 0;
    bool m_truncated = false;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
};
