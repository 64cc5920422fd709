/*
 * Turns the reading renderer's runs into paragraphs and stacked lines for painting and hit
 * testing. build() cuts run text at line breaks into Paragraphs with merged format ranges,
 * reference ranges and formulas, asking the lookup for each formula's picture. layout() then wraps
 * each paragraph with its own QTextLayout, works out each line's room, baseline and position, and
 * stops at the line limit, where cutLastLine() makes space for the ellipsis. The hit-testing and
 * introspection methods read those lines and layouts. build() clears the lines, so layout() must
 * follow it before they are used.
 */
#include "browse/CardBodyLayout.h"

#include <QFontMetricsF>
#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Without a width the text is laid out unwrapped.
constexpr qreal kUnboundedWidth = 1.0e6;

// Applies bold, italic and a letter-spacing reset on top of the base font; the accent flag changes
// only the colour, which formatFor sets.
QFont fontFor(const QFont& base, const RunStyle& style) {
    QFont font = base;
    if (style.bold) {
        font.setWeight(QFont::Bold);
    }
    if (style.italic) {
        font.setItalic(true);
    }
    if (style.resetLetterSpacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    }
    return font;
}

}  // namespace

// ---- Building: runs to paragraphs ----------------------------------------------------------

void CardBodyLayout::build(const RichText& rich, const Style& style, const FormulaLookup& lookup) {
    // Starting with one empty paragraph makes a body without line breaks a single paragraph, and
    // leaves an empty body with one empty paragraph.
    m_style = style;
    m_lines.clear();
    m_paragraphs.clear();
    m_paragraphs.emplace_back();
    m_hasReferences = false;
    m_formulaCount = 0;

    // Adds shown text in one format, starting a new paragraph at each line break.
    auto append = [this](const QString& text, const QTextCharFormat& format,
                         const QString* referenceTitle) {
        // Each "\n" closes the current paragraph and opens a new one even when nothing follows, so
        // "a\n\nb" ends the current paragraph with "a", adds an empty paragraph, then starts one
        // with "b".
        qsizetype from = 0;
        for (;;) {
            const qsizetype lineEnd = text.indexOf(u'\n', from);
            const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
            if (end > from) {
                Paragraph& paragraph = m_paragraphs.back();
                const int start = int(paragraph.text.size());
                paragraph.text.append(QStringView(text).mid(from, end - from));
                // A piece that starts right where the previous range ends, in an equal format,
                // lengthens that range, so consecutive runs in one style form a single range.
                if (!paragraph.formats.isEmpty() &&
                    paragraph.formats.back().start + paragraph.formats.back().length == start &&
                    paragraph.formats.back().format == format) {
                    paragraph.formats.back().length += int(end - from);
                } else {
                    paragraph.formats.append({start, int(end - from), format});
                }
                // A reference broken by a line break gets one range per paragraph, each with the
                // same title.
                if (referenceTitle) {
                    paragraph.references.append(
                        {start, int(paragraph.text.size()), *referenceTitle});
                    m_hasReferences = true;
                }
            }
            if (lineEnd < 0) {
                break;
            }
            m_paragraphs.emplace_back();
            from = lineEnd + 1;
        }
    };

    // One format per style flags met, shared by the runs in that style.
    std::array<std::optional<QTextCharFormat>, 16> formats;
    auto formatFor = [&](const RunStyle& runStyle) -> const QTextCharFormat& {
        // The four flags form an index from 0 to 15, so bold with accent gives 1|4 = 5. A slot is
        // filled the first time its combination is met, and the returned reference stays valid
        // because the array never moves.
        std::optional<QTextCharFormat>& slot =
            formats[(runStyle.bold ? 1 : 0) | (runStyle.italic ? 2 : 0) |
                    (runStyle.accent ? 4 : 0) | (runStyle.resetLetterSpacing ? 8 : 0)];
        if (!slot) {
            slot.emplace();
            slot->setFont(fontFor(m_style.font, runStyle), QTextCharFormat::FontPropertiesAll);
            slot->setForeground(runStyle.accent ? m_style.accentColor : m_style.color);
        }
        return *slot;
    };
    std::optional<qreal> xHeight;

    for (const RichRun& run : rich.runs) {
        // Empty text runs add nothing, but an empty formula still reaches the lookup and takes a
        // formula index.
        if (run.text.isEmpty() && run.kind != RichRun::Kind::Formula) {
            continue;
        }
        const QTextCharFormat& format = formatFor(run.style);
        if (run.kind != RichRun::Kind::Formula) {
            append(run.text, format, run.jump ? &run.title : nullptr);
            continue;
        }
        // The x-height is measured once, on the first formula, from the base font.
        if (!xHeight) {
            xHeight = FormulaRequest::xHeightOf(m_style.font);
        }
        FormulaRequest request;
        request.tex = run.text;
        request.style = run.isBlock ? FormulaStyle::Display : FormulaStyle::Inline;
        request.xHeight = *xHeight;
        request.color = format.foreground().color();  // the colour of the text around it
        request.devicePixelRatio = m_style.devicePixelRatio;

        // With rendering off or no lookup the image stays nullopt, so the formula is treated as
        // pending and its source is shown.
        const std::optional<FormulaImage> image =
            m_style.renderLatex && lookup ? lookup(request) : std::nullopt;
        Formula formula;
        formula.request = request;
        formula.index = m_formulaCount++;
        // A nullopt image means pending, with failed false; an image that is not ok means failed.
        // In both cases the formula keeps position -1 and its TeX is appended as ordinary text.
        if (!image || !image->ok()) {
            // Pending or not typesettable: the source stands in.
            formula.failed = image.has_value();
            m_paragraphs.back().formulas.push_back(std::move(formula));
            append(run.text, format, nullptr);
            continue;
        }
        // The placeholder is one zero-width space whose letter spacing equals the picture's width,
        // so the line reserves exactly that room; the transparent colour hides it under the
        // picture.
        QTextCharFormat placeholder = format;
        QFont spaced = fontFor(m_style.font, run.style);
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, image->size.width());
        placeholder.setFont(spaced, QTextCharFormat::FontPropertiesAll);
        placeholder.setForeground(Qt::transparent);
        // The position is read before the placeholder is appended, so it is the placeholder's
        // index within the paragraph.
        formula.position = int(m_paragraphs.back().text.size());
        formula.ok = true;
        formula.image = *image;
        m_paragraphs.back().formulas.push_back(std::move(formula));
        append(QString(kPlaceholder), placeholder, nullptr);
    }

    // A paragraph counts as a display formula only when its whole text is the single placeholder
    // of one typeset display formula.
    for (Paragraph& paragraph : m_paragraphs) {
        paragraph.displayFormula = paragraph.text.size() == 1 && paragraph.formulas.size() == 1 &&
                                   paragraph.formulas.front().ok &&
                                   paragraph.formulas.front().request.display();
    }
}

// ---- Layout ----------------------------------------------------------------------------------

void CardBodyLayout::layout(qreal width, qreal lineHeight, int maximumLineCount) {
    // A width of 0 or less turns wrapping off; m_width then stores 0, and the lines are set to the
    // unbounded width.
    const bool wrap = width > 0;
    m_width = wrap ? width : 0;
    const qreal lineWidth = wrap ? width : kUnboundedWidth;
    m_lines.clear();
    m_truncated = false;

    // A limit of 3 keeps 3 lines, while 0, a negative value or 9999 and above leave the lines
    // unlimited.
    const int limit = (maximumLineCount > 0 && maximumLineCount < kNoLineLimit)
                          ? maximumLineCount
                          : std::numeric_limits<int>::max();
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);

    qreal y = 0;
    qreal naturalWidth = 0;
    for (size_t index = 0; index < m_paragraphs.size(); ++index) {
        Paragraph& paragraph = m_paragraphs[index];
        // The previous call's layouts are dropped. Paragraphs after the cut keep no layout, which
        // referenceAt and wideFormulaAt check for.
        paragraph.layout.reset();
        if (m_truncated) {
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(paragraph.text, m_style.font);
        layout->setTextOption(option);
        layout->setFormats(paragraph.formats);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (int lineIndex = 0;; ++lineIndex) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(lineWidth);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();

            qreal ascent = line.ascent();
            qreal descent = line.descent();
            // A typeset picture on the line raises its ascent and descent, so a tall picture
            // pushes the baseline down and the following lines with it.
            for (const Formula& formula : paragraph.formulas) {
                if (formula.ok && formula.position >= lineStart && formula.position < lineEnd) {
                    ascent = std::max(ascent, formula.image.baseline);
                    descent = std::max(descent, formula.image.descent());
                }
            }
            // The extra line height goes half above a paragraph's first line and half below its
            // last one (or the last line shown).
            const bool endsParagraph = lineEnd >= paragraph.text.size();
            // A line is cut only when it is the last one allowed and text remains after it, so a
            // body that exactly fills the limit is not marked truncated.
            const bool lastAllowed = int(m_lines.size()) + 1 == limit;
            const bool moreText = !endsParagraph || index + 1 < m_paragraphs.size();
            const bool cut = lastAllowed && moreText;
            // The leading uses the font's own ascent and descent, not the ones raised by formulas.
            // With ascent 12, descent 4 and lineHeight 1.5 it is 8: 4 goes above a paragraph's
            // first line and 4 below its last.
            const qreal leading = (line.ascent() + line.descent()) * (lineHeight - 1.0);
            const qreal above = lineIndex == 0 ? leading / 2 : 0;
            const qreal below = endsParagraph || cut ? leading / 2 : 0;
            Line slot;
            slot.paragraph = int(index);
            slot.line = lineIndex;
            slot.top = y;
            slot.baseline = y + above + ascent;
            y += above + ascent + descent + below;
            slot.bottom = y;
            qreal x = 0;
            // A display formula is centred only when wrapping, since the unbounded width has no
            // meaningful middle.
            if (paragraph.displayFormula && wrap) {
                x = std::max<qreal>(0, (width - line.naturalTextWidth()) / 2);
            }
            // setPosition takes the line's top, so the font ascent is subtracted from the computed
            // baseline; under a tall picture this top lies below slot.top.
            line.setPosition(QPointF(x, slot.baseline - line.ascent()));
            naturalWidth = std::max(naturalWidth, line.naturalTextWidth());

            m_lines.push_back(slot);
            // Breaking here still ends and stores this paragraph's layout, so cutLastLine() can
            // read the cut line.
            if (cut) {
                m_truncated = true;
                break;
            }
        }
        layout->endLayout();
        paragraph.layout = std::move(layout);
    }
    if (m_truncated) {
        cutLastLine();
    }
    // The height includes the leading below the last shown line.
    m_height = y;
    m_naturalWidth = naturalWidth;
}

// The last line ends in "…" drawn in the format of the last character kept.
void CardBodyLayout::cutLastLine() {
    const qreal lineWidth = m_width > 0 ? m_width : kUnboundedWidth;
    Line& slot = m_lines.back();
    const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
    const QTextLine line = paragraph.layout->lineAt(slot.line);
    const qreal ellipsisWidth = QFontMetricsF(m_style.font).horizontalAdvance(kEllipsis);
    // The text is cut where both the text and the ellipsis fit. With a line width of 200, an
    // ellipsis 10 wide and text 250 wide starting at x 0, cutX is 190; text only 120 wide is kept
    // whole, with cutX 120.
    const qreal cutX =
        line.x() + std::min(line.naturalTextWidth(), lineWidth - ellipsisWidth - line.x());
    int position = line.xToCursor(cutX, QTextLine::CursorBetweenCharacters);
    const int lineStart = line.textStart();
    // xToCursor can return a position whose x lies past cutX; stepping back by cursor positions
    // keeps character clusters whole, and the 0.01 absorbs rounding.
    while (position > lineStart && line.cursorToX(position) > cutX + 0.01) {
        position = paragraph.layout->previousCursorPosition(position);
    }
    // Trailing spaces are dropped so the ellipsis follows the last visible character.
    while (position > lineStart && paragraph.text.at(position - 1).isSpace()) {
        --position;
    }
    // clipX is where painting stops and the ellipsis begins; referenceAt also ignores points past
    // it.
    slot.clipPosition = position;
    slot.clipX = line.cursorToX(position);
}

QTextCharFormat CardBodyLayout::charFormatAt(const Paragraph& paragraph, int position) const {
    // Searching from the last range makes a later range win where ranges overlap; a position
    // outside every range gets the base font and colour.
    for (auto range = paragraph.formats.crbegin(); range != paragraph.formats.crend(); ++range) {
        if (position >= range->start && position < range->start + range->length) {
            return range->format;
        }
    }
    QTextCharFormat format;
    format.setFont(m_style.font);
    format.setForeground(m_style.color);
    return format;
}

// ---- Hit testing -------------------------------------------------------------------------------

QTextLine CardBodyLayout::textLine(const Line& line) const {
    // The paragraph must have a layout, which holds for every Line from lines() after layout().
    return m_paragraphs[size_t(line.paragraph)].layout->lineAt(line.line);
}

const CardBodyLayout::Line* CardBodyLayout::lineAt(qreal y) const {
    // Lines are stacked with rising bottoms, so upper_bound finds the first line whose bottom lies
    // below y, and a y equal to a bottom belongs to the next line. A y above the first top or past
    // the last bottom gives nullptr.
    auto found = std::upper_bound(m_lines.begin(), m_lines.end(), y,
                                  [](qreal at, const Line& line) { return at < line.bottom; });
    if (found == m_lines.end() || y < found->top) {
        return nullptr;
    }
    return &*found;
}

QString CardBodyLayout::referenceAt(const QPointF& point) const {
    const Line* slot = lineAt(point.y());
    if (!slot) {
        return {};
    }
    const Paragraph& paragraph = m_paragraphs[size_t(slot->paragraph)];
    if (paragraph.references.isEmpty() || !paragraph.layout) {
        return {};
    }
    const QTextLine line = paragraph.layout->lineAt(slot->line);
    // Points past the drawn text or beyond the ellipsis cut are not on a reference, even though
    // xToCursor would snap them to a character.
    if (point.x() < line.x() || point.x() > line.x() + line.naturalTextWidth() ||
        (slot->clipX >= 0 && point.x() > slot->clipX)) {
        return {};
    }
    // CursorOnCharacter maps x to the character under it, and a reference's end is exclusive.
    const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    for (const Reference& reference : paragraph.references) {
        if (position >= reference.start && position < reference.end) {
            return reference.title;
        }
    }
    return {};
}

const CardBodyLayout::Formula* CardBodyLayout::wideFormulaAt(const QPointF& point) const {
    const Line* slot = lineAt(point.y());
    // An unwrapped layout has no width to exceed, so no formula counts as wide there.
    if (!slot || m_width <= 0) {
        return nullptr;
    }
    const Paragraph& paragraph = m_paragraphs[size_t(slot->paragraph)];
    if (!paragraph.layout) {
        return nullptr;
    }
    const QTextLine line = paragraph.layout->lineAt(slot->line);
    // Only the first typeset formula on the line that is wider than the layout is returned.
    for (const Formula& formula : paragraph.formulas) {
        if (!formula.ok || formula.image.size.width() <= m_width ||
            formula.position < line.textStart() ||
            formula.position >= line.textStart() + line.textLength()) {
            continue;
        }
        return &formula;
    }
    return nullptr;
}

// ---- Introspection -----------------------------------------------------------------------------

QList<CardBodyLayout::FormulaBox> CardBodyLayout::formulaBoxes() const {
    // The first pass lists every formula, pending and failed included, so a formula's index is its
    // box's index. The second pass adds geometry only for typeset formulas on shown lines; the
    // rest keep empty rectangles and line -1.
    QList<FormulaBox> boxes;
    for (const Paragraph& paragraph : m_paragraphs) {
        for (const Formula& formula : paragraph.formulas) {
            FormulaBox box;
            box.tex = formula.request.tex;
            box.display = formula.request.display();
            box.typeset = formula.ok;
            box.failed = formula.failed;
            boxes.append(box);
        }
    }
    for (size_t lineNumber = 0; lineNumber < m_lines.size(); ++lineNumber) {
        const Line& slot = m_lines[lineNumber];
        const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        for (const Formula& formula : paragraph.formulas) {
            if (!formula.ok || formula.position < line.textStart() ||
                formula.position >= line.textStart() + line.textLength()) {
                continue;
            }
            FormulaBox& box = boxes[formula.index];
            // The distance between the placeholder's two cursor positions is the reserved width,
            // and the picture's top is the line baseline minus the picture's own baseline.
            const qreal left = line.cursorToX(formula.position);
            const qreal right = line.cursorToX(formula.position + 1);
            box.placeholder = QRectF(left, slot.top, right - left, slot.bottom - slot.top);
            box.image =
                QRectF(QPointF(left, slot.baseline - formula.image.baseline), formula.image.size);
            box.lineBaseline = slot.baseline;
            box.line = int(lineNumber);
        }
    }
    return boxes;
}

QList<QRectF> CardBodyLayout::referenceRects() const {
    QList<QRectF> rects;
    for (const Line& slot : m_lines) {
        const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const Reference& reference : paragraph.references) {
            // A reference is measured only on the line where it starts and stops at that line's
            // end, so a reference wrapped over two lines gives one rectangle.
            if (reference.start < lineStart || reference.start >= lineEnd) {
                continue;
            }
            const qreal left = line.cursorToX(reference.start);
            const qreal right = line.cursorToX(std::min(reference.end, lineEnd));
            rects.append(QRectF(left, slot.top, right - left, slot.bottom - slot.top));
        }
    }
    return rects;
}

QString CardBodyLayout::shownText() const {
    QString text;
    for (size_t index = 0; index < m_paragraphs.size(); ++index) {
        // Paragraphs are joined with "\n", so the text has one break per line break in the runs.
        if (index > 0) {
            text.append(u'\n');
        }
        text.append(m_paragraphs[index].text);
    }
    return text;
}

QList<qreal> CardBodyLayout::lineBaselines() const {
    QList<qreal> baselines;
    // There is one entry per shown line, in the same order as lines().
    for (const Line& slot : m_lines) {
        baselines.append(slot.baseline);
    }
    return baselines;
}
