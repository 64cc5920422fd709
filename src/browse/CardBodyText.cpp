#include "browse/CardBodyText.h"

#include "formula/FormulaTypesetter.h"
#include "markup/TextCompiler.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr QChar kPlaceholder = QChar(0x200B);  // zero-width space
constexpr QChar kEllipsis = QChar(0x2026);
// Without a width the text is laid out unwrapped.
constexpr qreal kUnboundedWidth = 1.0e6;
constexpr int kNoLineLimit = 9999;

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

CardBodyText::CardBodyText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    m_font = QGuiApplication::font();
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemHasContents, true);
}

CardBodyText::~CardBodyText() = default;

// ---- Properties ----------------------------------------------------------------------------

void CardBodyText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_formulaScroll.clear();
    invalidate(NeedsBuild);
    emit textChanged();
}

void CardBodyText::setFont(const QFont& font) {
    if (font == m_font) {
        return;
    }
    m_font = font;
    invalidate(NeedsBuild);
    emit fontChanged();
}

void CardBodyText::setColor(const QColor& color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    invalidate(NeedsBuild);
    emit colorChanged();
}

void CardBodyText::setAccentColor(const QColor& color) {
    if (color == m_accentColor) {
        return;
    }
    m_accentColor = color;
    invalidate(NeedsBuild);
    emit accentColorChanged();
}

void CardBodyText::setLineHeight(qreal lineHeight) {
    if (qFuzzyCompare(lineHeight, m_lineHeight)) {
        return;
    }
    m_lineHeight = lineHeight;
    invalidate(NeedsLayout);
    emit lineHeightChanged();
}

void CardBodyText::setMaximumLineCount(int count) {
    if (count == m_maximumLineCount) {
        return;
    }
    m_maximumLineCount = count;
    invalidate(NeedsLayout);
    emit maximumLineCountChanged();
}

void CardBodyText::setWithJump(bool on) {
    if (on == m_withJump) {
        return;
    }
    m_withJump = on;
    invalidate(NeedsBuild);
    emit withJumpChanged();
}

void CardBodyText::setRenderLatex(bool on) {
    if (on == m_renderLatex) {
        return;
    }
    m_renderLatex = on;
    invalidate(NeedsBuild);
    emit renderLatexChanged();
}

void CardBodyText::setSelectionStart(int position) {
    if (position == m_selectionStart) {
        return;
    }
    m_selectionStart = position;
    invalidate(NeedsBuild);
    emit selectionStartChanged();
}

void CardBodyText::setSelectionEnd(int position) {
    if (position == m_selectionEnd) {
        return;
    }
    m_selectionEnd = position;
    invalidate(NeedsBuild);
    emit selectionEndChanged();
}

bool CardBodyText::truncated() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    return m_truncated;
}

int CardBodyText::lineCount() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    return int(m_lines.size());
}

FormulaTypesetter* CardBodyText::typesetter() const {
    return m_ownTypesetterSet ? m_typesetter.data() : FormulaTypesetter::shared();
}

void CardBodyText::setTypesetter(FormulaTypesetter* typesetter) {
    m_typesetter = typesetter;
    m_ownTypesetterSet = typesetter != nullptr;
    m_requested.clear();
    invalidate(NeedsBuild);
}

// ---- Building: runs to paragraphs ----------------------------------------------------------

void CardBodyText::invalidate(Dirty what) {
    m_dirty |= what;
    if (isComponentComplete()) {
        polish();
    }
    update();
}

void CardBodyText::forceLayout() {
    if (m_dirty & NeedsBuild) {
        build();
    }
    if (m_dirty != Clean || !qFuzzyCompare(m_layoutWidth + 1, layoutWidth() + 1)) {
        layout();
    }
}

void CardBodyText::componentComplete() {
    QQuickPaintedItem::componentComplete();
    forceLayout();
}

void CardBodyText::updatePolish() {
    forceLayout();
}

qreal CardBodyText::devicePixelRatioNow() const {
    if (window()) {
        return window()->effectiveDevicePixelRatio();
    }
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void CardBodyText::build() {
    m_dirty &= ~NeedsBuild;
    m_dirty |= NeedsLayout;

    SelectionRange selection;
    if (m_selectionStart >= 0 && m_selectionEnd >= 0) {
        selection.start = std::min(m_selectionStart, m_selectionEnd);
        selection.end = std::max(m_selectionStart, m_selectionEnd);
    }
    const RichText rich =
        TextCompiler(m_text).buildRichText(RunStyle{}, m_renderLatex, selection, m_withJump);

    m_paragraphs.clear();
    m_paragraphs.emplace_back();
    m_hasReferences = false;

    // Adds shown text in one format, starting a new paragraph at each line break.
    auto append = [this](const QString& text, const QTextCharFormat& format,
                         const QString* referenceTitle) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype lineEnd = text.indexOf(u'\n', from);
            const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
            if (end > from) {
                Paragraph& paragraph = m_paragraphs.back();
                const int start = int(paragraph.text.size());
                paragraph.text.append(QStringView(text).mid(from, end - from));
                if (!paragraph.formats.isEmpty() &&
                    paragraph.formats.back().start + paragraph.formats.back().length == start &&
                    paragraph.formats.back().format == format) {
                    paragraph.formats.back().length += int(end - from);
                } else {
                    paragraph.formats.append({start, int(end - from), format});
                }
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

    FormulaTypesetter* setter = nullptr;
    qreal xHeight = 0;
    const qreal ratio = devicePixelRatioNow();
    // One format per style flags met, shared by the runs in that style.
    std::array<std::optional<QTextCharFormat>, 16> formats;
    auto formatFor = [&](const RunStyle& style) -> const QTextCharFormat& {
        std::optional<QTextCharFormat>& slot =
            formats[(style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.accent ? 4 : 0) |
                    (style.resetLetterSpacing ? 8 : 0)];
        if (!slot) {
            slot.emplace();
            slot->setFont(fontFor(m_font, style), QTextCharFormat::FontPropertiesAll);
            slot->setForeground(style.accent ? m_accentColor : m_color);
        }
        return *slot;
    };
    QHash<FormulaRequest, FormulaImage> images;
    QSet<FormulaRequest> requested;
    int formulaCount = 0;

    for (const RichRun& run : rich.runs) {
        if (run.text.isEmpty() && run.kind != RichRun::Kind::Formula) {
            continue;
        }
        const QTextCharFormat& format = formatFor(run.style);
        if (run.kind != RichRun::Kind::Formula) {
            append(run.text, format, run.jump ? &run.title : nullptr);
            continue;
        }
        if (!setter && m_renderLatex) {
            setter = typesetter();
            xHeight = FormulaRequest::xHeightOf(m_font);
        }

        FormulaRequest request;
        request.tex = run.text;
        request.style = run.isBlock ? FormulaStyle::Display : FormulaStyle::Inline;
        request.xHeight = xHeight;
        request.color = m_color;
        request.devicePixelRatio = ratio;

        std::optional<FormulaImage> image;
        if (auto known = m_images.constFind(request); known != m_images.cend()) {
            image = *known;
        } else if (setter) {
            if (m_requested.contains(request)) {
                requested.insert(request);
            } else {
                QPointer<CardBodyText> self(this);
                image = setter->request(request, this, [self, request](const FormulaImage& done) {
                    if (self) {
                        self->formulaArrived(request, done);
                    }
                });
                if (!image) {
                    requested.insert(request);
                }
            }
        }
        if (image) {
            images.insert(request, *image);
        }
        if (!image || !image->ok()) {
            // Pending or not typesettable: the source stands in.
            Formula formula;
            formula.request = request;
            formula.index = formulaCount++;
            formula.position = -1;
            formula.ok = false;
            formula.failed = image.has_value();
            m_paragraphs.back().formulas.push_back(std::move(formula));
            append(run.text, format, nullptr);
            continue;
        }
        QTextCharFormat placeholder = format;
        QFont spaced = fontFor(m_font, run.style);
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, image->size.width());
        placeholder.setFont(spaced, QTextCharFormat::FontPropertiesAll);
        placeholder.setForeground(Qt::transparent);
        Formula formula;
        formula.request = request;
        formula.index = formulaCount++;
        formula.position = int(m_paragraphs.back().text.size());
        formula.ok = true;
        formula.image = *image;
        m_paragraphs.back().formulas.push_back(std::move(formula));
        append(QString(kPlaceholder), placeholder, nullptr);
    }

    for (Paragraph& paragraph : m_paragraphs) {
        paragraph.displayFormula = paragraph.text.size() == 1 && paragraph.formulas.size() == 1 &&
                                   paragraph.formulas.front().ok &&
                                   paragraph.formulas.front().request.display();
    }
    m_images = std::move(images);
    m_requested = std::move(requested);
    m_formulaScroll.resize(formulaCount);
    setAcceptHoverEvents(m_withJump && m_hasReferences);
    if (!acceptHoverEvents() && m_hoverOnReference) {
        m_hoverOnReference = false;
        unsetCursor();
    }
}

void CardBodyText::formulaArrived(const FormulaRequest& request, const FormulaImage& image) {
    if (!m_requested.remove(request)) {
        return;  // no longer shown
    }
    m_images.insert(request, image);
    invalidate(NeedsBuild);
}

// ---- Layout ----------------------------------------------------------------------------------

qreal CardBodyText::layoutWidth() const {
    return width() > 0 ? width() : kUnboundedWidth;
}

void CardBodyText::layout() {
    m_dirty = Clean;
    const qreal lineWidth = layoutWidth();
    m_layoutWidth = lineWidth;
    const bool wasTruncated = m_truncated;
    const int oldLineCount = int(m_lines.size());
    m_lines.clear();
    m_truncated = false;

    const int limit = (m_maximumLineCount > 0 && m_maximumLineCount < kNoLineLimit)
                          ? m_maximumLineCount
                          : std::numeric_limits<int>::max();
    QTextOption option;
    option.setWrapMode(width() > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                   : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);

    qreal y = 0;
    qreal naturalWidth = 0;
    for (size_t index = 0; index < m_paragraphs.size(); ++index) {
        Paragraph& paragraph = m_paragraphs[index];
        paragraph.layout.reset();
        if (m_truncated) {
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(paragraph.text, m_font);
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
            for (const Formula& formula : paragraph.formulas) {
                if (formula.ok && formula.position >= lineStart && formula.position < lineEnd) {
                    ascent = std::max(ascent, formula.image.baseline);
                    descent = std::max(descent, formula.image.descent());
                }
            }
            const qreal leading = (line.ascent() + line.descent()) * (m_lineHeight - 1.0);
            LineSlot slot;
            slot.paragraph = int(index);
            slot.line = lineIndex;
            slot.top = y;
            slot.baseline = y + leading / 2 + ascent;
            y += ascent + descent + leading;
            slot.bottom = y;
            qreal x = 0;
            if (paragraph.displayFormula && width() > 0) {
                x = std::max<qreal>(0, (width() - line.naturalTextWidth()) / 2);
            }
            line.setPosition(QPointF(x, slot.baseline - line.ascent()));
            naturalWidth = std::max(naturalWidth, line.naturalTextWidth());

            const bool lastAllowed = int(m_lines.size()) + 1 == limit;
            const bool moreText =
                lineEnd < paragraph.text.size() || index + 1 < m_paragraphs.size();
            m_lines.push_back(slot);
            if (lastAllowed && moreText) {
                m_truncated = true;
                break;
            }
        }
        layout->endLayout();
        paragraph.layout = std::move(layout);
    }

    if (m_truncated) {
        // The last line ends in "…" drawn in the format of the last character kept.
        LineSlot& slot = m_lines.back();
        const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        const qreal ellipsisWidth = QFontMetricsF(m_font).horizontalAdvance(kEllipsis);
        const qreal cutX =
            line.x() + std::min(line.naturalTextWidth(), lineWidth - ellipsisWidth - line.x());
        int position = line.xToCursor(cutX, QTextLine::CursorBetweenCharacters);
        const int lineStart = line.textStart();
        while (position > lineStart && line.cursorToX(position) > cutX + 0.01) {
            position = paragraph.layout->previousCursorPosition(position);
        }
        while (position > lineStart && paragraph.text.at(position - 1).isSpace()) {
            --position;
        }
        slot.clipPosition = position;
        slot.clipX = line.cursorToX(position);
    }

    setImplicitWidth(std::ceil(naturalWidth));
    setImplicitHeight(std::ceil(y));
    if (wasTruncated != m_truncated) {
        emit truncatedChanged();
    }
    if (oldLineCount != int(m_lines.size())) {
        emit lineCountChanged();
    }
    update();
}

void CardBodyText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        invalidate(NeedsLayout);
    }
}

void CardBodyText::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window)) {
        if (!m_formulaScroll.isEmpty() || m_dirty != Clean) {
            invalidate(NeedsBuild);
        }
    }
}

QTextCharFormat CardBodyText::charFormatAt(const Paragraph& paragraph, int position) const {
    for (auto range = paragraph.formats.crbegin(); range != paragraph.formats.crend(); ++range) {
        if (position >= range->start && position < range->start + range->length) {
            return range->format;
        }
    }
    QTextCharFormat format;
    format.setFont(m_font);
    format.setForeground(m_color);
    return format;
}

// ---- Painting --------------------------------------------------------------------------------

void CardBodyText::paint(QPainter* painter) {
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
    const qreal itemWidth = width() > 0 ? width() : layoutWidth();
    const QRectF visible = painter->clipBoundingRect().isEmpty() ? QRectF(0, 0, itemWidth, height())
                                                                 : painter->clipBoundingRect();
    for (const LineSlot& slot : m_lines) {
        if (slot.bottom < visible.top() || slot.top > visible.bottom()) {
            continue;
        }
        const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
        if (!paragraph.layout) {
            continue;
        }
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        painter->save();
        if (slot.clipX >= 0) {
            // Only the sideways cut matters: leave glyphs and pictures all the room above and
            // below.
            constexpr qreal kFar = 1.0e5;
            painter->setClipRect(QRectF(-kFar, -kFar, slot.clipX + kFar, 2 * kFar),
                                 Qt::IntersectClip);
        }
        line.draw(painter, QPointF(0, 0));

        for (const Formula& formula : paragraph.formulas) {
            if (!formula.ok || formula.position < lineStart || formula.position >= lineEnd) {
                continue;
            }
            const QSizeF size = formula.image.size;
            const qreal x = line.cursorToX(formula.position);
            const QPointF topLeft(x, slot.baseline - formula.image.baseline);
            if (size.width() > itemWidth) {
                paintWideFormula(painter, formula, topLeft.y(), itemWidth);
            } else {
                painter->drawImage(QRectF(topLeft, size), formula.image.image);
            }
        }
        painter->restore();

        if (slot.clipX >= 0) {
            QTextCharFormat format = charFormatAt(paragraph, std::max(0, slot.clipPosition - 1));
            QFont font = format.font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            QColor color = format.foreground().color();
            if (color.alpha() == 0) {
                color = m_color;
            }
            painter->setFont(font);
            painter->setPen(color);
            painter->drawText(QPointF(slot.clipX, slot.baseline), QString(kEllipsis));
        }
    }
}

// A formula wider than the item shows the part scrolled into view, fading out at an edge where
// more of it lies.
void CardBodyText::paintWideFormula(QPainter* painter, const Formula& formula, qreal top,
                                    qreal itemWidth) const {
    constexpr qreal kFade = 24;
    const FormulaImage& image = formula.image;
    const qreal scroll = m_formulaScroll.value(formula.index);
    const qreal ratio = image.image.devicePixelRatio();
    QImage view(
        QSize(int(std::ceil(itemWidth * ratio)), int(std::ceil(image.size.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    view.setDevicePixelRatio(ratio);
    view.fill(Qt::transparent);
    QPainter viewPainter(&view);
    viewPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    viewPainter.drawImage(QRectF(QPointF(-scroll, 0), image.size), image.image);
    viewPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient mask(0, 0, itemWidth, 0);
    const qreal fade = std::min(0.25, kFade / itemWidth);
    mask.setColorAt(0, scroll > 0.5 ? Qt::transparent : Qt::black);
    mask.setColorAt(fade, Qt::black);
    mask.setColorAt(1 - fade, Qt::black);
    mask.setColorAt(1, scroll < image.size.width() - itemWidth - 0.5 ? Qt::transparent : Qt::black);
    viewPainter.fillRect(QRectF(0, 0, itemWidth, image.size.height()), mask);
    viewPainter.end();
    painter->drawImage(QRectF(QPointF(0, top), QSizeF(itemWidth, image.size.height())), view);
}

// ---- Hit testing and pointer -------------------------------------------------------------------

const CardBodyText::LineSlot* CardBodyText::slotAt(const QPointF& point) const {
    auto found = std::upper_bound(m_lines.begin(), m_lines.end(), point.y(),
                                  [](qreal y, const LineSlot& slot) { return y < slot.bottom; });
    if (found == m_lines.end() || point.y() < found->top) {
        return nullptr;
    }
    return &*found;
}

QString CardBodyText::referenceAt(const QPointF& point) const {
    const LineSlot* slot = slotAt(point);
    if (!slot) {
        return {};
    }
    const Paragraph& paragraph = m_paragraphs[size_t(slot->paragraph)];
    if (paragraph.references.isEmpty() || !paragraph.layout) {
        return {};
    }
    const QTextLine line = paragraph.layout->lineAt(slot->line);
    if (point.x() < line.x() || point.x() > line.x() + line.naturalTextWidth() ||
        (slot->clipX >= 0 && point.x() > slot->clipX)) {
        return {};
    }
    const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    for (const Reference& reference : paragraph.references) {
        if (position >= reference.start && position < reference.end) {
            return reference.title;
        }
    }
    return {};
}

const CardBodyText::Formula* CardBodyText::wideFormulaAt(const QPointF& point, int* index) const {
    const LineSlot* slot = slotAt(point);
    if (!slot || width() <= 0) {
        return nullptr;
    }
    const Paragraph& paragraph = m_paragraphs[size_t(slot->paragraph)];
    if (!paragraph.layout) {
        return nullptr;
    }
    const QTextLine line = paragraph.layout->lineAt(slot->line);
    for (const Formula& formula : paragraph.formulas) {
        if (!formula.ok || formula.image.size.width() <= width() ||
            formula.position < line.textStart() ||
            formula.position >= line.textStart() + line.textLength()) {
            continue;
        }
        *index = formula.index;
        return &formula;
    }
    return nullptr;
}

void CardBodyText::mousePressEvent(QMouseEvent* event) {
    forceLayout();
    const QPointF point = event->position();
    m_pressPoint = point;
    if (m_withJump) {
        const QString title = referenceAt(point);
        if (!title.isEmpty()) {
            m_pressedReference = title;
            event->accept();
            return;
        }
    }
    int index = -1;
    if (wideFormulaAt(point, &index)) {
        m_dragFormula = index;
        m_pressScroll = m_formulaScroll.value(index);
        event->accept();
        return;
    }
    event->ignore();
}

void CardBodyText::mouseMoveEvent(QMouseEvent* event) {
    const QPointF delta = event->position() - m_pressPoint;
    const int threshold = QGuiApplication::styleHints()->startDragDistance();
    if (!m_pressedReference.isEmpty() && delta.manhattanLength() > threshold) {
        m_pressedReference.clear();  // a drag, not a tap
    }
    if (m_dragFormula < 0) {
        return;
    }
    if (!keepMouseGrab() && std::abs(delta.x()) > threshold &&
        std::abs(delta.x()) > std::abs(delta.y())) {
        setKeepMouseGrab(true);
    }
    if (!keepMouseGrab()) {
        return;
    }
    for (const Paragraph& paragraph : m_paragraphs) {
        for (const Formula& formula : paragraph.formulas) {
            if (formula.index == m_dragFormula) {
                const qreal room = std::max<qreal>(0, formula.image.size.width() - width());
                m_formulaScroll[m_dragFormula] = std::clamp(m_pressScroll - delta.x(), 0.0, room);
                update();
                return;
            }
        }
    }
}

void CardBodyText::mouseReleaseEvent(QMouseEvent* event) {
    const QString title = m_pressedReference;
    const bool formulaTap = m_dragFormula >= 0 && !keepMouseGrab();
    m_pressedReference.clear();
    m_dragFormula = -1;
    setKeepMouseGrab(false);
    if (!title.isEmpty() && m_withJump && referenceAt(event->position()) == title) {
        emit referenceTapped(title);
    } else if (formulaTap) {
        emit tapped();
    }
}

void CardBodyText::mouseUngrabEvent() {
    m_pressedReference.clear();
    m_dragFormula = -1;
    setKeepMouseGrab(false);
}

void CardBodyText::wheelEvent(QWheelEvent* event) {
    int index = -1;
    const Formula* formula = wideFormulaAt(event->position(), &index);
    const int dx =
        event->pixelDelta().x() != 0 ? event->pixelDelta().x() : event->angleDelta().x() / 4;
    if (!formula || dx == 0) {
        event->ignore();
        return;
    }
    const qreal room = std::max<qreal>(0, formula->image.size.width() - width());
    m_formulaScroll[index] = std::clamp(m_formulaScroll[index] - dx, 0.0, room);
    update();
    event->accept();
}

void CardBodyText::hoverMoveEvent(QHoverEvent* event) {
    updateHover(event->position());
}

void CardBodyText::hoverLeaveEvent(QHoverEvent*) {
    if (m_hoverOnReference) {
        m_hoverOnReference = false;
        unsetCursor();
    }
}

void CardBodyText::updateHover(const QPointF& point) {
    const bool on = m_withJump && !referenceAt(point).isEmpty();
    if (on == m_hoverOnReference) {
        return;
    }
    m_hoverOnReference = on;
    if (on) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

// ---- Introspection -----------------------------------------------------------------------------

QList<CardBodyText::FormulaBox> CardBodyText::formulaBoxes() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    QList<FormulaBox> boxes;
    for (const Paragraph& paragraph : m_paragraphs) {
        for (const Formula& formula : paragraph.formulas) {
            FormulaBox box;
            box.tex = formula.request.tex;
            box.display = formula.request.display();
            box.typeset = formula.ok;
            box.failed = formula.failed;
            box.scroll = m_formulaScroll.value(formula.index);
            boxes.append(box);
        }
    }
    for (size_t lineNumber = 0; lineNumber < m_lines.size(); ++lineNumber) {
        const LineSlot& slot = m_lines[lineNumber];
        const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        for (const Formula& formula : paragraph.formulas) {
            if (!formula.ok || formula.position < line.textStart() ||
                formula.position >= line.textStart() + line.textLength()) {
                continue;
            }
            FormulaBox& box = boxes[formula.index];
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

QList<QRectF> CardBodyText::referenceRects() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    QList<QRectF> rects;
    for (const LineSlot& slot : m_lines) {
        const Paragraph& paragraph = m_paragraphs[size_t(slot.paragraph)];
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const Reference& reference : paragraph.references) {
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

QString CardBodyText::shownText() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    QString text;
    for (size_t index = 0; index < m_paragraphs.size(); ++index) {
        if (index > 0) {
            text.append(u'\n');
        }
        text.append(m_paragraphs[index].text);
    }
    return text;
}

QList<qreal> CardBodyText::lineBaselines() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    QList<qreal> baselines;
    for (const LineSlot& slot : m_lines) {
        baselines.append(slot.baseline);
    }
    return baselines;
}
