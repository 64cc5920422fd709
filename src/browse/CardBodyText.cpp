/*
 * Shows a card body as a painted Qt Quick item: the text is compiled by TextCompiler, placed by
 * CardBodyLayout, and painted line by line, with each typeset formula picture drawn over the room
 * its formula holds. Setters only mark what is stale and ask for a polish. NeedsBuild is set when
 * the compiled text or its pictures must be made again, and NeedsLayout when only the wrapping is
 * affected. forceLayout then builds and lays out before the next frame, or at once when a getter
 * needs the result. A formula picture that arrives later is stored and starts another build.
 * Pointer handlers turn taps on references into referenceTapped, and sideways drags or wheel turns
 * on wide formulas into per-formula offsets in m_formulaScroll.
 */
#include "browse/CardBodyText.h"

#include "formula/FormulaTypesetter.h"
#include "markup/TextCompiler.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// `point` moved onto the nearest device pixel: a picture drawn there unscaled lands pixel for
// pixel, as crisp as the text beside it (a picture drawn between pixels, or scaled, is resampled
// into a grey blur).
QPointF onPixelGrid(const QPointF& point, qreal ratio) {
    // Rounds in device pixels, not item units: with ratio 2, x = 10.3 becomes 20.6, rounds to 21,
    // and lands at 10.5.
    return QPointF(std::round(point.x() * ratio) / ratio, std::round(point.y() * ratio) / ratio);
}

}  // namespace

CardBodyText::CardBodyText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Starts from the application font, so an item that never gets a font set matches the text
    // around it.
    m_font = QGuiApplication::font();
    // Only left presses reach the mouse handlers; hover events are switched on later by build, and
    // only when there are references to jump to.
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
    // The offsets belong to the old text's formulas; after clearing, build's resize refills them
    // with zeros, so every wide formula of the new text starts at its left edge.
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
    // The colours are handed to m_layout.build, so changing one needs a new build, not just a new
    // layout.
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
    // Line height and the line limit only feed layout(), so the compiled text and its pictures are
    // kept.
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
    // The selection is compiled into the rich text by TextCompiler, so moving either end needs a
    // build.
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
    // forceLayout may rebuild and so is not const; the getters call it so QML reads a current
    // value even before the polish pass has run.
    const_cast<CardBodyText*>(this)->forceLayout();
    return m_layout.truncated();
}

int CardBodyText::lineCount() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    return int(m_layout.lines().size());
}

FormulaTypesetter* CardBodyText::typesetter() const {
    // Once a typesetter has been set, its QPointer going null means no typesetter at all, and
    // formulas stay as source; it does not fall back to the shared one.
    return m_ownTypesetterSet ? m_typesetter.data() : FormulaTypesetter::shared();
}

void CardBodyText::setTypesetter(FormulaTypesetter* typesetter) {
    m_typesetter = typesetter;
    // Passing null goes back to the shared typesetter; the pending set is emptied so build asks
    // the current typesetter for every formula not yet received.
    m_ownTypesetterSet = typesetter != nullptr;
    m_requested.clear();
    invalidate(NeedsBuild);
}

// ---- Building and layout -------------------------------------------------------------------

void CardBodyText::invalidate(Dirty what) {
    // Requests accumulate as bits: NeedsLayout then NeedsBuild leaves 3, which forceLayout handles
    // as a build followed by a layout.
    m_dirty |= what;
    // Before the component is complete no polish is asked for; componentComplete lays out by
    // itself.
    if (isComponentComplete()) {
        polish();
    }
    update();
}

void CardBodyText::forceLayout() {
    // Skips only when nothing is stale and the width is the one laid out for; the +1 keeps
    // qFuzzyCompare meaningful at width 0, and the initial m_layoutWidth of -1 never matches.
    if (m_dirty == Clean && qFuzzyCompare(m_layoutWidth + 1, width() + 1)) {
        return;
    }
    // The old values are kept so the change signals fire only when the result really differs.
    const bool wasTruncated = m_layout.truncated();
    const int oldLineCount = int(m_layout.lines().size());
    // build clears NeedsBuild and sets NeedsLayout, so layout() always follows it here.
    if (m_dirty & NeedsBuild) {
        build();
    }
    layout();
    if (wasTruncated != m_layout.truncated()) {
        emit truncatedChanged();
    }
    if (oldLineCount != int(m_layout.lines().size())) {
        emit lineCountChanged();
    }
}

void CardBodyText::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // Lays out as soon as QML has set all properties, so the implicit size is known before the
    // first frame.
    forceLayout();
}

void CardBodyText::updatePolish() {
    forceLayout();
}

qreal CardBodyText::devicePixelRatioNow() const {
    // Uses the window's ratio once shown, the application's before that, and 1.0 when there is no
    // QGuiApplication.
    if (window()) {
        return window()->effectiveDevicePixelRatio();
    }
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void CardBodyText::build() {
    // A build always leaves a layout pending, since the lines must be made again from the new
    // text.
    m_dirty &= ~NeedsBuild;
    m_dirty |= NeedsLayout;

    SelectionRange selection;
    // A selection counts only when both ends are set (not negative); the ends may come in either
    // order, so start 9 and end 4 give the range 4 to 9.
    if (m_selectionStart >= 0 && m_selectionEnd >= 0) {
        selection.start = std::min(m_selectionStart, m_selectionEnd);
        selection.end = std::max(m_selectionStart, m_selectionEnd);
    }
    const RichText rich =
        TextCompiler(m_text).buildRichText(RunStyle{}, m_renderLatex, selection, m_withJump);

    // The pictures come from what arrived before, else from the typesetter; what is still to
    // come is remembered, and pictures no formula shows any more are let go.
    std::optional<FormulaTypesetter*> setter;
    // These collect only what this build uses; they replace m_images and m_requested at the end,
    // which drops pictures of formulas no longer in the text.
    QHash<FormulaRequest, FormulaImage> images;
    QSet<FormulaRequest> requested;
    // Returns the picture for a formula, or nothing, in which case the layout shows the formula's
    // source as text.
    auto lookup = [&](const FormulaRequest& request) {
        std::optional<FormulaImage> image;
        if (auto known = m_images.constFind(request); known != m_images.cend()) {
            image = *known;
        } else {
            // The typesetter is looked up at most once per build, and only when some formula is
            // not already in m_images.
            if (!setter) {
                setter = typesetter();
            }
            if (!*setter) {
                // No typesetter: the source stays.
            } else if (m_requested.contains(request)) {
                // Already asked for and still pending: it is not asked for again, only kept as
                // pending.
                requested.insert(request);
            } else {
                // The callback can come after this item is gone; the QPointer turns it into a
                // no-op then.
                QPointer<CardBodyText> self(this);
                image =
                    (*setter)->request(request, this, [self, request](const FormulaImage& done) {
                        if (self) {
                            self->formulaArrived(request, done);
                        }
                    });
                // The typesetter may answer at once; when it does not, the formula waits in the
                // pending set for formulaArrived.
                if (!image) {
                    requested.insert(request);
                }
            }
        }
        if (image) {
            images.insert(request, *image);
        }
        return image;
    };
    m_layout.build(rich, {m_font, m_color, m_accentColor, m_renderLatex, devicePixelRatioNow()},
                   lookup);

    m_images = std::move(images);
    m_requested = std::move(requested);
    // One offset per formula in body order; resize keeps the offsets of the leading formulas and
    // adds zeros for new ones.
    m_formulaScroll.resize(m_layout.formulaCount());
    // Hover is needed only to show the pointing hand over references.
    setAcceptHoverEvents(m_withJump && m_layout.hasReferences());
    // With hover switched off no hover-leave arrives, so a hand cursor left over a reference is
    // reset here.
    if (!acceptHoverEvents() && m_hoverOnReference) {
        m_hoverOnReference = false;
        unsetCursor();
    }
}

void CardBodyText::formulaArrived(const FormulaRequest& request, const FormulaImage& image) {
    // remove fails when the request is not pending, for example because its formula has left the
    // text; such a picture is dropped.
    if (!m_requested.remove(request)) {
        return;  // no longer shown
    }
    m_images.insert(request, image);
    // The rebuild finds the picture in m_images through lookup.
    invalidate(NeedsBuild);
}

void CardBodyText::layout() {
    m_dirty = Clean;
    // Recorded so forceLayout can tell when the width has changed since this layout.
    m_layoutWidth = width();
    m_layout.layout(width(), m_lineHeight, m_maximumLineCount);
    // Rounded up so the last fraction of a pixel of text is not cut off.
    setImplicitWidth(std::ceil(m_layout.naturalWidth()));
    setImplicitHeight(std::ceil(m_layout.height()));
    update();
}

void CardBodyText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width changes wrapping; a change of height alone needs no new layout.
    if (newGeometry.width() != oldGeometry.width()) {
        invalidate(NeedsLayout);
    }
}

void CardBodyText::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Pictures are built for a device pixel ratio, so a new ratio or a new window needs a rebuild;
    // a body with no formulas and nothing pending is left alone.
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window)) {
        if (!m_formulaScroll.isEmpty() || m_dirty != Clean) {
            invalidate(NeedsBuild);
        }
    }
}

// ---- Painting --------------------------------------------------------------------------------

void CardBodyText::paint(QPainter* painter) {
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
    // Before the first layout the width is 0; taking the largest value makes no formula count as
    // wide.
    const qreal itemWidth =
        m_layout.width() > 0 ? m_layout.width() : std::numeric_limits<qreal>::max();
    // An empty clip bounding rect stands for no clip, so the whole item is taken as visible.
    const QRectF visible = painter->clipBoundingRect().isEmpty() ? QRectF(0, 0, width(), height())
                                                                 : painter->clipBoundingRect();
    for (const CardBodyLayout::Line& slot : m_layout.lines()) {
        // Lines wholly outside the area being repainted are skipped.
        if (slot.bottom < visible.top() || slot.top > visible.bottom()) {
            continue;
        }
        const CardBodyLayout::Paragraph& paragraph = m_layout.paragraphs()[size_t(slot.paragraph)];
        if (!paragraph.layout) {
            continue;
        }
        const QTextLine line = paragraph.layout->lineAt(slot.line);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        painter->save();
        // A non-negative clipX marks the line cut for the ellipsis; everything right of it is
        // clipped.
        if (slot.clipX >= 0) {
            // Only the sideways cut matters: leave glyphs and pictures all the room above and
            // below.
            constexpr qreal kFar = 1.0e5;
            // The rectangle starts at -kFar and is clipX + kFar wide, so its right edge falls
            // exactly at clipX.
            painter->setClipRect(QRectF(-kFar, -kFar, slot.clipX + kFar, 2 * kFar),
                                 Qt::IntersectClip);
        }
        // The layout has already positioned each line in item coordinates, so it is drawn from the
        // origin.
        line.draw(painter, QPointF(0, 0));

        for (const Formula& formula : paragraph.formulas) {
            // A formula is drawn only on the line holding its position; one without a picture is
            // left as the source text line.draw has painted.
            if (!formula.ok || formula.position < lineStart || formula.position >= lineEnd) {
                continue;
            }
            const QImage& picture = formula.image.image;
            const QPointF topLeft = onPixelGrid(
                QPointF(line.cursorToX(formula.position), slot.baseline - formula.image.baseline),
                picture.devicePixelRatio());
            // A picture wider than the item is shown through a scrolled, faded view instead.
            if (formula.image.size.width() > itemWidth) {
                paintWideFormula(painter, formula, topLeft.y(), itemWidth);
            } else {
                painter->drawImage(topLeft, picture);
            }
        }
        // Restored before the ellipsis so the ellipsis is not clipped away with the text it
        // follows.
        painter->restore();

        if (slot.clipX >= 0) {
            QTextCharFormat format =
                m_layout.charFormatAt(paragraph, std::max(0, slot.clipPosition - 1));
            QFont font = format.font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            QColor color = format.foreground().color();
            if (color.alpha() == 0) {
                color = m_color;
            }
            painter->setFont(font);
            painter->setPen(color);
            painter->drawText(QPointF(slot.clipX, slot.baseline),
                              QString(CardBodyLayout::kEllipsis));
        }
    }
}

// A formula wider than the item shows the part scrolled into view, fading out at an edge where
// more of it lies.
void CardBodyText::paintWideFormula(QPainter* painter, const Formula& formula, qreal top,
                                    qreal itemWidth) const {
    // Width in item units of the fade at an edge with more of the formula beyond it.
    constexpr qreal kFade = 24;
    const FormulaImage& image = formula.image;
    const qreal scroll = m_formulaScroll.value(formula.index);
    const qreal ratio = image.image.devicePixelRatio();
    // The view is the item's width in device pixels and the picture's full height; the picture is
    // drawn into it shifted left by the scroll offset.
    QImage view(QSize(int(std::floor(itemWidth * ratio)), image.image.height()),
                QImage::Format_ARGB32_Premultiplied);
    view.setDevicePixelRatio(ratio);
    view.fill(Qt::transparent);
    QPainter viewPainter(&view);
    viewPainter.drawImage(onPixelGrid(QPointF(-scroll, 0), ratio), image.image);
    // DestinationIn keeps the view's pixels scaled by the gradient's alpha, so its transparent
    // ends fade the picture out.
    viewPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient mask(0, 0, itemWidth, 0);
    // The fade as a fraction of the width, at most a quarter: a 300 wide item gives 24/300 = 0.08,
    // a 60 wide one is capped at 0.25.
    const qreal fade = std::min(0.25, kFade / itemWidth);
    // The left edge fades once scrolled more than half a pixel; the right edge fades while more
    // than half a pixel remains beyond it, e.g. a 500 wide picture in a 300 wide item is opaque on
    // the right from scroll 199.5.
    mask.setColorAt(0, scroll > 0.5 ? Qt::transparent : Qt::black);
    mask.setColorAt(fade, Qt::black);
    mask.setColorAt(1 - fade, Qt::black);
    mask.setColorAt(1, scroll < image.size.width() - itemWidth - 0.5 ? Qt::transparent : Qt::black);
    viewPainter.fillRect(QRectF(0, 0, itemWidth, image.size.height()), mask);
    viewPainter.end();
    painter->drawImage(QPointF(0, top), view);
}

// ---- Pointer -----------------------------------------------------------------------------------

QString CardBodyText::referenceAt(const QPointF& point) const {
    return m_layout.referenceAt(point);
}

void CardBodyText::mousePressEvent(QMouseEvent* event) {
    // Hit tests need the current layout.
    forceLayout();
    const QPointF point = event->position();
    // Kept to measure later movement against the drag threshold.
    m_pressPoint = point;
    if (m_withJump) {
        const QString title = referenceAt(point);
        if (!title.isEmpty()) {
            // The press is taken so the release arrives here; whether it is a tap is decided on
            // release.
            m_pressedReference = title;
            event->accept();
            return;
        }
    }
    if (const Formula* formula = m_layout.wideFormulaAt(point)) {
        m_dragFormula = formula->index;
        // How far the formula can scroll: a 500 wide picture in a 300 wide item gives 200; a
        // narrower one gives 0.
        m_dragRoom = std::max<qreal>(0, formula->image.size.width() - width());
        m_pressScroll = m_formulaScroll.value(formula->index);
        event->accept();
        return;
    }
    // Presses anywhere else are not taken, so they reach the items below.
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
    // The grab is kept only for a mostly horizontal move past the threshold; until then a parent
    // can still take a vertical drag.
    if (!keepMouseGrab() && std::abs(delta.x()) > threshold &&
        std::abs(delta.x()) > std::abs(delta.y())) {
        setKeepMouseGrab(true);
    }
    // The text may have been rebuilt with fewer formulas since the press.
    if (!keepMouseGrab() || m_dragFormula >= m_formulaScroll.size()) {
        return;
    }
    // Moving right scrolls back toward the start: press scroll 50 and a move of 80 give -30,
    // clamped to 0.
    m_formulaScroll[m_dragFormula] = std::clamp(m_pressScroll - delta.x(), 0.0, m_dragRoom);
    update();
}

void CardBodyText::mouseReleaseEvent(QMouseEvent* event) {
    const QString title = m_pressedReference;
    // A formula press counts as a tap only if it never became a sideways drag.
    const bool formulaTap = m_dragFormula >= 0 && !keepMouseGrab();
    m_pressedReference.clear();
    m_dragFormula = -1;
    setKeepMouseGrab(false);
    // The reference fires only when the release is still on the same reference.
    if (!title.isEmpty() && m_withJump && referenceAt(event->position()) == title) {
        emit referenceTapped(title);
    } else if (formulaTap) {
        emit tapped();
    }
}

void CardBodyText::mouseUngrabEvent() {
    // Another item took the grab: any pending tap or drag is dropped.
    m_pressedReference.clear();
    m_dragFormula = -1;
    setKeepMouseGrab(false);
}

void CardBodyText::wheelEvent(QWheelEvent* event) {
    const Formula* formula = m_layout.wideFormulaAt(event->position());
    // Pixel deltas from touchpads are used as they are; otherwise a wheel notch of 120 in angle
    // delta scrolls 30.
    const int dx =
        event->pixelDelta().x() != 0 ? event->pixelDelta().x() : event->angleDelta().x() / 4;
    if (!formula || dx == 0) {
        event->ignore();
        return;
    }
    const qreal room = std::max<qreal>(0, formula->image.size.width() - width());
    // Turning toward positive dx scrolls back toward the start, clamped to the room the formula
    // has.
    m_formulaScroll[formula->index] = std::clamp(m_formulaScroll[formula->index] - dx, 0.0, room);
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
    // The cursor changes only when moving onto or off a reference.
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
    QList<FormulaBox> boxes = m_layout.formulaBoxes();
    for (qsizetype index = 0; index < boxes.size(); ++index) {
        // value() gives 0 for a box without a stored offset.
        boxes[index].scroll = m_formulaScroll.value(index);
    }
    return boxes;
}

QList<QRectF> CardBodyText::referenceRects() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    return m_layout.referenceRects();
}

QString CardBodyText::shownText() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    return m_layout.shownText();
}

QList<qreal> CardBodyText::lineBaselines() const {
    const_cast<CardBodyText*>(this)->forceLayout();
    return m_layout.lineBaselines();
}
