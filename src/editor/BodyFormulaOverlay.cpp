/*
 * Draws the formula pictures that BodyHighlighter stores in each block's data over the text field,
 * each at its place in the text layout. Changes to the highlighter, document layout or field call
 * schedule, which marks the placements dirty and requests a polish. updatePolish then runs place,
 * which recomputes the placements within a band around visibleArea and asks for a repaint only
 * when a picture moved or changed. updatePaintNode builds one image node per placement and reuses
 * textures between frames, keyed by the image's cache key; unused textures are deleted on the
 * render thread.
 */
#include "editor/BodyFormulaOverlay.h"

#include "editor/BodyHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGImageNode>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

BodyFormulaOverlay::BodyFormulaOverlay(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

namespace {

// Deletes textures on the render thread.
class TextureCleanup : public QRunnable {
public:
    explicit TextureCleanup(QList<QSGTexture*> textures) : m_textures(std::move(textures)) {}
    void run() override { qDeleteAll(m_textures); }

private:
    QList<QSGTexture*> m_textures;
};

}  // namespace

BodyFormulaOverlay::~BodyFormulaOverlay() {
    releaseTextures();
}

// With a window, deletion runs as a render job before the next synchronisation, so the textures
// die on the render thread; without one they are deleted at once.
void BodyFormulaOverlay::releaseTextures() {
    if (m_textures.isEmpty()) {
        return;
    }
    if (window()) {
        window()->scheduleRenderJob(new TextureCleanup(m_textures.values()),
                                    QQuickWindow::BeforeSynchronizingStage);
    } else {
        qDeleteAll(m_textures);
    }
    m_textures.clear();
}

void BodyFormulaOverlay::setHighlighter(BodyHighlighter* highlighter) {
    if (m_highlighter == highlighter) {
        return;
    }
    if (m_highlighter) {
        disconnect(m_highlighter, nullptr, this, nullptr);
    }
    m_highlighter = highlighter;
    // The document and field follow the highlighter's text area, so the layout connections are
    // rebuilt when that changes.
    if (highlighter) {
        connect(highlighter, &BodyHighlighter::formulasChanged, this,
                &BodyFormulaOverlay::schedule);
        connect(highlighter, &BodyHighlighter::textAreaChanged, this,
                &BodyFormulaOverlay::connectDocument);
    }
    connectDocument();
    emit highlighterChanged();
}

void BodyFormulaOverlay::setVisibleArea(const QRectF& area) {
    if (m_visibleArea == area) {
        return;
    }
    m_visibleArea = area;
    schedule();
    emit visibleAreaChanged();
}

void BodyFormulaOverlay::connectDocument() {
    // Only layout and field connections live in m_connections; the highlighter's own two
    // connections survive this.
    for (const QMetaObject::Connection& c : std::as_const(m_connections)) {
        disconnect(c);
    }
    m_connections.clear();
    if (!m_highlighter) {
        schedule();
        return;
    }
    if (QTextDocument* doc = m_highlighter->document()) {
        m_connections << connect(doc->documentLayout(), &QAbstractTextDocumentLayout::update, this,
                                 &BodyFormulaOverlay::schedule);
        m_connections << connect(doc->documentLayout(),
                                 &QAbstractTextDocumentLayout::documentSizeChanged, this,
                                 &BodyFormulaOverlay::schedule);
    }
    if (QQuickItem* area = m_highlighter->textArea()) {
        for (const char* signal : {SIGNAL(preeditTextChanged()), SIGNAL(widthChanged()),
                                   SIGNAL(contentSizeChanged()), SIGNAL(fontChanged(QFont))}) {
            m_connections << connect(area, signal, this, SLOT(schedule()));
        }
    }
    // It always schedules, so a new or removed document is placed again.
    schedule();
}

// Placement is deferred to updatePolish, before the next frame, so many signals in a row cost one
// place.
void BodyFormulaOverlay::schedule() {
    m_dirty = true;
    polish();
}

void BodyFormulaOverlay::updatePolish() {
    // Any polish request places again: the layout may have moved without a formula changing.
    m_dirty = true;
    place();
}

// Places at once when dirty, so callers between frames get current positions.
QList<BodyFormulaOverlay::Placement> BodyFormulaOverlay::placements() {
    if (m_dirty) {
        place();
    }
    return m_placements;
}

// position is the document position of the formula, without the pre-edit shift used for drawing.
QVariantList BodyFormulaOverlay::formulaRects() {
    QVariantList out;
    for (const Placement& p : placements()) {
        out.append(QVariantMap{{"x", p.rect.x()},
                               {"y", p.rect.y()},
                               {"width", p.rect.width()},
                               {"height", p.rect.height()},
                               {"position", p.position}});
    }
    return out;
}

namespace {

// The same pictures in the same places: nothing to draw again.
bool drawnAlike(const QList<BodyFormulaOverlay::Placement>& a,
                const QList<BodyFormulaOverlay::Placement>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const BodyFormulaOverlay::Placement& x, const BodyFormulaOverlay::Placement& y) {
            return x.rect == y.rect && x.image.cacheKey() == y.image.cacheKey();
        });
}

}  // namespace

void BodyFormulaOverlay::place() {
    m_dirty = false;
    const QList<Placement> before = std::exchange(m_placements, {});
    QTextDocument* doc = m_highlighter ? m_highlighter->document() : nullptr;
    if (doc) {
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        // The part on screen and a screen's height above and below it; or everything.
        const bool bounded = m_visibleArea.isValid() && !m_visibleArea.isEmpty();
        // For example, a visible area from 1000 to 1500 gives a band from 500 to 2000.
        const QRectF band =
            m_visibleArea.adjusted(0, -m_visibleArea.height(), 0, m_visibleArea.height());
        QTextBlock block = doc->begin();
        // Starting from the block at the band's top skips laying out blocks above it; at top 0 or
        // below, the scan starts from the first block.
        if (bounded && band.top() > 0) {
            const int position = layout->hitTest(QPointF(0, band.top()), Qt::FuzzyHit);
            if (position >= 0) {
                block = doc->findBlock(position);
            }
        }
        for (; block.isValid(); block = block.next()) {
            // Lays the paragraph out when it is not yet.
            const QRectF bounds = layout->blockBoundingRect(block);
            // Blocks come in document order, so the first block below the band ends the scan.
            if (bounded && bounds.top() > band.bottom()) {
                break;
            }
            const auto* data = static_cast<const BodyHighlighter::BlockData*>(block.userData());
            if (!data || data->formulas.isEmpty() || (bounded && bounds.bottom() < band.top())) {
                continue;
            }
            const QTextLayout* text = block.layout();
            if (!text || text->lineCount() == 0) {
                continue;
            }
            const QString preedit = text->preeditAreaText();
            const int preeditAt = text->preeditAreaPosition();
            for (const BodyHighlighter::PlacedFormula& formula : data->formulas) {
                int position = formula.position;
                // The layout shows the pre-edit inside the text, so formulas at or after it move
                // by its length: pre-edit "ab" at 3 moves a formula at 5 to 7.
                if (!preedit.isEmpty() && position >= preeditAt) {
                    position += int(preedit.size());
                }
                const QTextLine line = text->lineForTextPosition(position);
                if (!line.isValid()) {
                    continue;
                }
                const QPointF origin = text->position();
                const qreal x = origin.x() + line.cursorToX(position);
                // Puts the picture's baseline on the line's baseline: line y 20, ascent 14,
                // picture baseline 10 gives a top of origin y plus 24.
                const qreal top = origin.y() + line.y() + line.ascent() - formula.image.baseline;
                m_placements.append(Placement{QRectF(QPointF(x, top), formula.image.size),
                                              formula.image.image,
                                              block.position() + formula.position});
            }
        }
    }
    // Typing moves the layout on every key, mostly without moving a picture on screen.
    if (!drawnAlike(before, m_placements) || width() != m_drawnWidth) {
        // The width is remembered because the right-edge cut in updatePaintNode depends on it.
        m_drawnWidth = width();
        update();
    }
    // Emitted after every placing, even when nothing is redrawn.
    emit placed();
}

// The tree is rebuilt whole each time; the old image nodes do not own their textures, so deleting
// them keeps the textures.
QSGNode* BodyFormulaOverlay::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    delete oldNode;
    if (m_placements.isEmpty() || !window()) {
        return nullptr;
    }
    auto* root = new QSGNode;
    // One texture per image cache key in this frame: it is shared by repeats and taken from last
    // frame's textures before one is created.
    QHash<qint64, QSGTexture*> used;
    for (const Placement& p : std::as_const(m_placements)) {
        if (p.image.isNull()) {
            continue;
        }
        const qint64 key = p.image.cacheKey();
        QSGTexture* texture = used.value(key);
        if (!texture) {
            texture = m_textures.take(key);
            if (!texture) {
                texture = window()->createTextureFromImage(p.image);
            }
            used.insert(key, texture);
        }
        QSGImageNode* node = window()->createImageNode();
        node->setTexture(texture);
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Linear);
        // A picture wider than the field is cut at the field's right edge.
        QRectF rect = p.rect;
        QRectF source(QPointF(0, 0), p.image.size());
        // Cuts the source in proportion: width 300, rect at 250 wide 100 gives shown 50 and half
        // the source width; a rect starting past the edge shows 0.
        if (width() > 0 && rect.right() > width() && rect.width() > 0) {
            const qreal shown = std::max<qreal>(0, width() - rect.left());
            source.setWidth(source.width() * shown / rect.width());
            rect.setWidth(shown);
        }
        node->setRect(rect);
        node->setSourceRect(source);
        root->appendChildNode(node);
    }
    // Pictures no longer shown let go of their textures.
    qDeleteAll(m_textures);
    m_textures = std::move(used);
    return root;
}

// Frees the textures through releaseTextures when the scene graph asks the item to release its
// resources.
void BodyFormulaOverlay::releaseResources() {
    releaseTextures();
}
