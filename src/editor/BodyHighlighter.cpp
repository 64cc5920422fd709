#include "editor/BodyHighlighter.h"

#include "formula/FormulaTypesetter.h"
#include "markup/EditableVisitor.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QQuickWindow>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

const QString BodyHighlighter::kZeroFamily = QStringLiteral("Cardloom Zero");
const QString BodyHighlighter::kBulletFamily = QStringLiteral("Cardloom Bullet");
const QString BodyHighlighter::kAscentFamily = QStringLiteral("Cardloom Ascent");
const QString BodyHighlighter::kDescentFamily = QStringLiteral("Cardloom Descent");

namespace {

QTextCharFormat familyFormat(const QString& family) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontStyleStrategy(QFont::NoFontMerging);
    return format;
}

const QTextCharFormat& zeroFormat() {
    static const QTextCharFormat format = familyFormat(BodyHighlighter::kZeroFamily);
    return format;
}

const QTextCharFormat& bulletFormat() {
    static const QTextCharFormat format = [] {
        QTextCharFormat f = familyFormat(BodyHighlighter::kBulletFamily);
        f.setFontWeight(QFont::Normal);
        return f;
    }();
    return format;
}

// Two nodes format alike when they have the same kind, place (after `shift`), text and children.
bool sameNode(const AstNode& before, const AstNode& after, qsizetype shift) {
    if (before.kind != after.kind || before.start + shift != after.start ||
        before.end + shift != after.end || before.isBlock != after.isBlock ||
        before.text != after.text || before.children.size() != after.children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < before.children.size(); ++i) {
        if (!sameNode(before.children[i], after.children[i], shift)) {
            return false;
        }
    }
    return true;
}

// Whether marks or formula sources inside a top-level node show differently for two selections.
bool revealDiffers(const AstNode& node, SelectionRange a, SelectionRange b) {
    switch (node.kind) {
        case AstNode::Kind::Latex:
            return EditableVisitor::formulaTypeset(node, a) !=
                   EditableVisitor::formulaTypeset(node, b);
        case AstNode::Kind::Bold:
        case AstNode::Kind::Italic:
            if (marksHidden(node, a) != marksHidden(node, b)) {
                return true;
            }
            for (const AstNode& child : node.children) {
                if ((child.kind == AstNode::Kind::Bold || child.kind == AstNode::Kind::Italic) &&
                    revealDiffers(child, a, b)) {
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

// An offset of the text before a change, moved to the text after it.
qsizetype mapThroughChange(qsizetype offset, int position, int removed, int added) {
    if (offset < 0 || offset <= position) {
        return offset;
    }
    if (offset >= position + removed) {
        return offset + added - removed;
    }
    return position;
}

}  // namespace

const QTextCharFormat& BodyHighlighter::hiddenMarkFormat() {
    return zeroFormat();
}

const QTextCharFormat& BodyHighlighter::bulletMarkFormat() {
    return bulletFormat();
}

QTextCharFormat BodyHighlighter::runFormat(const RunStyle& style, const QColor& accent) {
    QTextCharFormat format;
    if (style.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (style.italic) {
        format.setFontItalic(true);
    }
    if (style.accent) {
        format.setForeground(accent);
    }
    if (style.resetLetterSpacing) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(0);
    }
    return format;
}

void BodyHighlighter::loadFonts() {
    static const bool loaded = [] {
        for (const QString& name : {QStringLiteral("Zero"), QStringLiteral("Bullet"),
                                    QStringLiteral("Ascent"), QStringLiteral("Descent")}) {
            const QString file = QStringLiteral(":/fonts/Cardloom%1.ttf").arg(name);
            if (QFontDatabase::addApplicationFont(file) < 0) {
                qWarning("Could not load the font %s", qPrintable(file));
            }
        }
        return true;
    }();
    Q_UNUSED(loaded);
}

BodyHighlighter::BodyHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {
    loadFonts();
    m_styleFormats.resize(16);
}

BodyHighlighter::~BodyHighlighter() {
    // The base class lets go of the document after this class is gone: no more reports.
    if (document()) {
        disconnect(document(), nullptr, this, nullptr);
    }
}

void BodyHighlighter::setTextArea(QQuickItem* item) {
    if (m_textArea == item) {
        return;
    }
    if (m_textArea) {
        disconnect(m_textArea, nullptr, this, nullptr);
    }
    m_textArea = item;
    if (item) {
        for (const char* signal : {SIGNAL(cursorPositionChanged()), SIGNAL(selectionStartChanged()),
                                   SIGNAL(selectionEndChanged())}) {
            connect(item, signal, this, SLOT(followSelectionSlot()));
        }
        // Formula pictures follow the text's size; those wider than a line follow its width.
        connect(item, SIGNAL(fontChanged(QFont)), this, SLOT(fontChanged()));
        connect(item, SIGNAL(widthChanged()), this, SLOT(widthChanged()));
    }
    attach(TextLineHeight::documentOf(item));
    emit textAreaChanged();
}

void BodyHighlighter::attach(QTextDocument* doc) {
    if (document()) {
        disconnect(document(), nullptr, this, nullptr);
    }
    m_parsed.reset(QString());
    m_mirror.reset(doc);
    if (doc) {
        // A document reports its changes only once it has a layout.
        doc->documentLayout();
        // The body is parsed before the highlighter formats the edited paragraphs, and the
        // paragraphs the change altered elsewhere are formatted after it.
        connect(doc, &QTextDocument::contentsChange, this, &BodyHighlighter::beforeChange);
    }
    setDocument(doc);
    m_lineHeight.attach(doc);
    if (doc) {
        connect(doc, &QTextDocument::contentsChange, this, &BodyHighlighter::afterChange);
        parse();
        m_applied = liveSelection();
    }
}

void BodyHighlighter::setAccentColor(const QColor& color) {
    if (m_accentColor == color) {
        return;
    }
    m_accentColor = color;
    std::fill(m_styleFormats.begin(), m_styleFormats.end(), std::nullopt);
    rehighlight();
    emit accentColorChanged();
}

void BodyHighlighter::setTextColor(const QColor& color) {
    if (m_textColor == color) {
        return;
    }
    m_textColor = color;
    rehighlight();
    emit textColorChanged();
}

void BodyHighlighter::setLineHeight(qreal lineHeight) {
    if (qFuzzyCompare(m_lineHeight.lineHeight(), lineHeight)) {
        return;
    }
    m_lineHeight.setLineHeight(lineHeight);
    emit lineHeightChanged();
}

void BodyHighlighter::fontChanged() {
    m_lineHeight.refresh();
    rehighlight();
}

void BodyHighlighter::setSelection(SelectionRange selection) {
    m_selection = selection;
    followSelection();
}

FormulaTypesetter* BodyHighlighter::typesetter() const {
    return m_typesetter ? m_typesetter.data() : FormulaTypesetter::shared();
}

void BodyHighlighter::setTypesetter(FormulaTypesetter* typesetter) {
    m_typesetter = typesetter;
}

qreal BodyHighlighter::devicePixelRatio() const {
    if (m_textArea && m_textArea->window()) {
        return m_textArea->window()->effectiveDevicePixelRatio();
    }
    return 1.0;
}

QList<int> BodyHighlighter::takeHighlightedBlocks() {
    return std::exchange(m_highlighted, {});
}

SelectionRange BodyHighlighter::liveSelection() const {
    if (!m_textArea) {
        return m_selection;
    }
    // Read at the time of use: while typing, the text changes before the area reports its new
    // cursor position.
    return SelectionRange{m_textArea->property("selectionStart").toInt(),
                          m_textArea->property("selectionEnd").toInt()};
}

void BodyHighlighter::parse() {
    m_parsed.reset(document() ? m_mirror.text() : QString());
}

void BodyHighlighter::beforeChange(int position, int removed, int added) {
    // Formatting a paragraph (this highlighter's own work, or the line height's) is reported as
    // a change of it too: only a change of the text is parsed.
    m_formatsOnly = !m_mirror.follow(position, removed, added);
    if (m_formatsOnly) {
        return;
    }
    m_applied.start = mapThroughChange(m_applied.start, position, removed, added);
    m_applied.end = mapThroughChange(m_applied.end, position, removed, added);

    const bool failedBefore = m_parsed.failed();
    // Only the part of the tree the change can have altered is parsed again (a text read
    // whole, as when the field is given a new text, is parsed whole).
    const ParsedBody::Change change =
        m_mirror.readWhole() ? m_parsed.reset(m_mirror.text())
                             : m_parsed.edit(m_mirror.text(), position, removed, added);
    const std::vector<AstNode>& before = change.removed;
    const std::span<const AstNode> after =
        std::span<const AstNode>(m_parsed.root().children).subspan(change.first, change.added);
    m_extraFrom = m_extraTo = -1;
    if (failedBefore != m_parsed.failed()) {
        // Everything changes between plain text and formatted text.
        m_extraFrom = 0;
        m_extraTo = document()->characterCount();
        return;
    }
    // Nodes equal before the change and equal (moved by its length) after it keep their
    // formats; of the nodes between, those that are not plain text mark what must be formatted
    // again. Plain text formats nothing, so its paragraphs need no work beyond the edited ones.
    const qsizetype shift = added - removed;
    std::size_t head = 0;
    const std::size_t common = std::min(before.size(), after.size());
    while (head < common && sameNode(before[head], after[head], 0)) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < common - head &&
           sameNode(before[before.size() - 1 - tail], after[after.size() - 1 - tail], shift)) {
        ++tail;
    }
    qsizetype from = -1;
    qsizetype to = -1;
    const auto widen = [&](qsizetype start, qsizetype end) {
        from = from < 0 ? start : std::min(from, start);
        to = std::max(to, end);
    };
    for (std::size_t i = head; i + tail < after.size(); ++i) {
        if (after[i].kind != AstNode::Kind::Text) {
            widen(after[i].start, after[i].end);
        }
    }
    for (std::size_t i = head; i + tail < before.size(); ++i) {
        if (before[i].kind != AstNode::Kind::Text) {
            widen(mapThroughChange(before[i].start, position, removed, added),
                  mapThroughChange(before[i].end, position, removed, added));
        }
    }
    if (from >= 0 && (from < position || to > position + added)) {
        m_extraFrom = from;
        m_extraTo = to;
    }
}

void BodyHighlighter::afterChange(int position, int removed, int added) {
    Q_UNUSED(removed);
    if (std::exchange(m_formatsOnly, false)) {
        return;
    }
    if (m_extraFrom >= 0) {
        // The highlighter has just formatted the edited paragraphs; format the others. This
        // runs while the document reports its change, so they are laid out together with it.
        const QTextBlock first = document()->findBlock(position);
        const QTextBlock last = document()->findBlock(position + added);
        for (QTextBlock block = document()->findBlock(int(m_extraFrom));
             block.isValid() && block.position() <= m_extraTo; block = block.next()) {
            if (block.blockNumber() < first.blockNumber() ||
                block.blockNumber() > last.blockNumber()) {
                rehighlightBlock(block);
            }
        }
        m_extraFrom = m_extraTo = -1;
    }
    followSelection();
}

void BodyHighlighter::followSelectionSlot() {
    followSelection();
}

// Formats again the paragraphs of the spans whose marks or formula source show differently
// for the selection now than for the one they were formatted with.
void BodyHighlighter::followSelection() {
    if (!document()) {
        return;
    }
    const SelectionRange now = liveSelection();
    const SelectionRange was = m_applied;
    if (now.start == was.start && now.end == was.end) {
        return;
    }
    m_applied = now;
    if (m_parsed.failed()) {
        return;
    }
    const std::vector<AstNode>& nodes = m_parsed.root().children;
    std::vector<std::size_t> changed;
    for (qsizetype offset : {was.start, was.end, now.start, now.end}) {
        if (offset < 0) {
            continue;
        }
        const auto [first, last] = nodesAround(offset, offset);
        for (std::size_t i = first; i < last; ++i) {
            if (revealDiffers(nodes[i], was, now) &&
                std::find(changed.begin(), changed.end(), i) == changed.end()) {
                changed.push_back(i);
            }
        }
    }
    // Each span on its own: the old and new selection may lie far apart in a long body.
    for (std::size_t i : changed) {
        rehighlightRange(nodes[i].start, nodes[i].end);
    }
}

void BodyHighlighter::rehighlightRange(qsizetype from, qsizetype to) {
    const QTextBlock first = document()->findBlock(int(from));
    const QTextBlock last = document()->findBlock(int(to));
    if (!first.isValid()) {
        return;
    }
    if (!last.isValid() || first == last) {
        rehighlightBlock(first);
        return;
    }
    // Formatted one at a time, each paragraph would make the document lay out everything after
    // it again. Reported as one change of formats, they are formatted while the document
    // reports it (the base class formats the paragraphs a change covers) and laid out once.
    QTextCursor cursor(document());
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(QTextCharFormat());
}

std::pair<std::size_t, std::size_t> BodyHighlighter::nodesAround(qsizetype from,
                                                                 qsizetype to) const {
    const std::vector<AstNode>& nodes = m_parsed.root().children;
    // Nodes are in order and do not overlap: the first that ends at or after `from`...
    const auto first = std::partition_point(nodes.begin(), nodes.end(),
                                            [from](const AstNode& n) { return n.end < from; });
    auto last = first;
    // ...up to the last that starts at or before `to`.
    while (last != nodes.end() && last->start <= to) {
        ++last;
    }
    return {std::size_t(first - nodes.begin()), std::size_t(last - nodes.begin())};
}

const QTextCharFormat& BodyHighlighter::styleFormat(const RunStyle& style) {
    std::optional<QTextCharFormat>& slot =
        m_styleFormats[(style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.accent ? 4 : 0) |
                       (style.resetLetterSpacing ? 8 : 0)];
    if (!slot) {
        slot = runFormat(style, m_accentColor);
    }
    return *slot;
}

FormulaRequest BodyHighlighter::requestFor(const QString& tex, bool display) const {
    FormulaRequest request;
    request.tex = tex;
    request.style = display ? FormulaStyle::Display : FormulaStyle::Inline;
    request.xHeight = FormulaRequest::xHeightOf(document()->defaultFont());
    request.color = m_textColor;
    request.devicePixelRatio = devicePixelRatio();
    return request;
}

qreal BodyHighlighter::availableWidth() const {
    if (m_textArea) {
        return m_textArea->width() - m_textArea->property("leftPadding").toReal() -
               m_textArea->property("rightPadding").toReal();
    }
    return document() ? document()->textWidth() : 0;
}

void BodyHighlighter::widthChanged() {
    if (!document()) {
        return;
    }
    const qreal room = availableWidth();
    qsizetype from = -1;
    qsizetype to = -1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const auto* data = static_cast<const BlockData*>(block.userData());
        if (!data) {
            continue;
        }
        for (const PlacedFormula& formula : data->formulas) {
            if (formula.reserved < formula.image.size.width() ||
                formula.image.size.width() > room - 1) {
                from = from < 0 ? block.position() : from;
                to = block.position();
                break;
            }
        }
    }
    if (from >= 0) {
        rehighlightRange(from, to);
    }
}

void BodyHighlighter::formulaArrived(const FormulaRequest& request, const FormulaImage& image) {
    Q_UNUSED(image);
    m_requested.remove(request);
    if (!document() || m_parsed.failed()) {
        return;
    }
    // A formula used throughout the body shows in many paragraphs at once: they are formatted
    // together.
    qsizetype from = -1;
    qsizetype to = -1;
    for (const AstNode& node : m_parsed.root().children) {
        if (node.kind == AstNode::Kind::Latex && node.text == request.tex &&
            node.isBlock == request.display()) {
            from = from < 0 ? node.start : from;
            to = node.end;
        }
    }
    if (from >= 0) {
        rehighlightRange(from, to);
    }
}

void BodyHighlighter::highlightBlock(const QString& text) {
    const QTextBlock block = currentBlock();
    if (m_highlighted.size() >= kHighlightedKept) {
        // Nobody took them: the older half goes.
        m_highlighted.remove(0, kHighlightedKept / 2);
    }
    m_highlighted.append(block.blockNumber());
    auto* data = static_cast<BlockData*>(currentBlockUserData());
    const bool hadFormulas = data && !data->formulas.isEmpty();
    QList<PlacedFormula> formulas;

    const qsizetype blockStart = block.position();
    const qsizetype blockEnd = blockStart + text.size();
    if (!m_parsed.failed() && blockEnd > blockStart) {
        const SelectionRange selection = liveSelection();
        const auto [first, last] = nodesAround(blockStart + 1, blockEnd - 1);
        // Formats [from, to) of the body, clipped to this paragraph.
        const auto format = [&](qsizetype from, qsizetype to, const QTextCharFormat& f) {
            from = std::max(from, blockStart);
            to = std::min(to, blockEnd);
            if (from < to) {
                setFormat(int(from - blockStart), int(to - from), f);
            }
        };
        const std::vector<AstNode>& nodes = m_parsed.root().children;
        for (std::size_t i = first; i < last; ++i) {
            const AstNode& node = nodes[i];
            if (node.end <= blockStart || node.start >= blockEnd) {
                continue;
            }
            EditableVisitor visitor({}, selection);
            try {
                visitor.visit(node);
            } catch (const UnsupportedNodeError&) {
                continue;
            }
            qsizetype at = node.start;
            for (const RichRun& run : visitor.spans()) {
                const qsizetype length = run.actual.size();
                const qsizetype end = at + length;
                switch (run.kind) {
                    case RichRun::Kind::Plain:
                        if (!(run.style == RunStyle{})) {
                            format(at, end, styleFormat(run.style));
                        }
                        break;
                    case RichRun::Kind::Substitute:
                        if (run.text.isEmpty()) {
                            format(at, end, zeroFormat());  // a hidden mark
                        } else if (length >= 2) {
                            format(end - 2, end - 1, bulletFormat());  // the "*" of "* "
                        }
                        break;
                    case RichRun::Kind::Formula: {
                        const FormulaRequest request = requestFor(run.text, run.isBlock);
                        std::optional<FormulaImage> image;
                        if (FormulaTypesetter* setter = typesetter()) {
                            QPointer<BodyHighlighter> self(this);
                            image = setter->cached(request);
                            if (!image && !m_requested.contains(request)) {
                                image = setter->request(request, this,
                                                        [self, request](const FormulaImage& done) {
                                                            if (self) {
                                                                self->formulaArrived(request, done);
                                                            }
                                                        });
                                if (!image) {
                                    m_requested.insert(request);
                                }
                            }
                        }
                        if (!image || !image->ok()) {
                            // Not typeset (yet): the source shows.
                            if (!(run.style == RunStyle{})) {
                                format(at, end, styleFormat(run.style));
                            }
                            break;
                        }
                        // The first "$" reserves the picture's width and ascent, the second its
                        // descent; the rest of the source takes no room.
                        QTextCharFormat up = familyFormat(kAscentFamily);
                        up.setProperty(QTextFormat::FontPixelSize,
                                       std::max(1, int(std::ceil(image->baseline))));
                        up.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                        // A picture wider than the line keeps only the line's width (it is cut
                        // there): a wider character would leave its line without the height.
                        qreal reserved = image->size.width();
                        if (const qreal room = availableWidth(); room > 0) {
                            reserved = std::min(reserved, std::max<qreal>(1, room - 1));
                        }
                        up.setFontLetterSpacing(reserved);
                        QTextCharFormat down = familyFormat(kDescentFamily);
                        down.setProperty(QTextFormat::FontPixelSize,
                                         std::max(1, int(std::ceil(image->descent()))));
                        format(at, at + 1, up);
                        format(at + 1, at + 2, down);
                        format(at + 2, end, zeroFormat());
                        if (at >= blockStart && at < blockEnd) {
                            formulas.append(
                                PlacedFormula{int(at - blockStart), int(length), reserved, *image});
                        }
                        break;
                    }
                }
                at = end;
            }
        }
    }

    if (formulas.isEmpty() && !hadFormulas) {
        return;
    }
    if (formulas.isEmpty()) {
        setCurrentBlockUserData(nullptr);
    } else {
        auto* fresh = new BlockData;
        fresh->formulas = std::move(formulas);
        setCurrentBlockUserData(fresh);
    }
    // One signal for a whole pass over the paragraphs.
    if (!m_formulasSignalQueued) {
        m_formulasSignalQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_formulasSignalQueued = false;
                emit formulasChanged();
            },
            Qt::QueuedConnection);
    }
}
