/*
 * Fills a QQuickTextDocument with a card's title and body for the detail view, and records
 * segments that map document positions back to what they copy as. Each setter stores its value and
 * schedules a single build on the next event loop turn. A build clears the document, then inserts
 * the title, a blank spacer and the compiled body runs. Formulas come from the shared typesetter
 * as pictures, with their source text shown while pending; an arriving picture schedules another
 * build. copyText and referenceAt read only the segments, so they follow the latest build.
 */
#include "browse/CardDetailDocument.h"

#include "formula/FormulaTypesetter.h"
#include "markup/TextCompiler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// Height in pixels of the blank between the title and the body.
constexpr int kSpacerHeight = 28;
const QString kSpacerName = QStringLiteral("cardloom-detail://spacer");

QTextBlockFormat blockFormat(Qt::Alignment alignment = Qt::AlignLeft) {
    QTextBlockFormat format;
    // Every paragraph gets 130% proportional line height.
    format.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
    format.setAlignment(alignment);
    return format;
}

}  // namespace

CardDetailDocument::CardDetailDocument(QObject* parent) : QObject(parent) {}

void CardDetailDocument::setDocument(QQuickTextDocument* document) {
    if (m_document == document) {
        return;
    }
    m_document = document;
    emit changed();
    scheduleBuild();
}

// Each generated setter ignores an equal value, else stores it, signals changed and schedules a
// build.
#define CARDLOOM_SETTER(Name, member, Type)     \
    void CardDetailDocument::Name(Type value) { \
        if (member == value) {                  \
            return;                             \
        }                                       \
        member = value;                         \
        emit changed();                         \
        scheduleBuild();                        \
    }
CARDLOOM_SETTER(setTitle, m_title, const QString&)
CARDLOOM_SETTER(setContent, m_content, const QString&)
CARDLOOM_SETTER(setTitleFont, m_titleFont, const QFont&)
CARDLOOM_SETTER(setBodyFont, m_bodyFont, const QFont&)
CARDLOOM_SETTER(setColor, m_color, const QColor&)
CARDLOOM_SETTER(setAccentColor, m_accentColor, const QColor&)
#undef CARDLOOM_SETTER

void CardDetailDocument::scheduleBuild() {
    // One build is pending at most: later calls before it runs are folded into it.
    if (m_buildPending) {
        return;
    }
    m_buildPending = true;
    // Properties arrive one by one while QML sets them up: build once, after all of them.
    QTimer::singleShot(0, this, [this] {
        m_buildPending = false;
        build();
    });
}

void CardDetailDocument::append(QTextCursor& cursor, const QString& shown, const QString& actual,
                                bool whole, const QTextCharFormat& format,
                                const QString& referenceTitle) {
    // The segment spans all inserted lines, including the block separators, which take one
    // position each.
    const int start = cursor.position();
    // Each line break starts a left-aligned paragraph: a new block would otherwise take the
    // centring of a display formula's paragraph before it.
    const QStringList lines = shown.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock(blockFormat(), format);
        }
        // An empty line inserts no text; its block separator still counts in the segment.
        if (!lines[i].isEmpty()) {
            cursor.insertText(lines[i], format);
        }
    }
    // A whole segment copies as all of actual even when only part of it is selected.
    m_segments.append(Segment{start, cursor.position() - start, actual, whole, referenceTitle});
}

void CardDetailDocument::build() {
    m_segments.clear();
    if (!m_document) {
        return;
    }
    QTextDocument* doc = m_document->textDocument();
    doc->clear();
    doc->setDocumentMargin(0);
    QTextCursor cursor(doc);
    // One edit for the whole card: the text field lays the document out again after each edit,
    // which made a long body cost a layout of everything inserted so far for each paragraph.
    cursor.beginEditBlock();
    // The guard closes the edit block on every return, including the early one for an empty body.
    const auto endEdit = qScopeGuard([&cursor] { cursor.endEditBlock(); });
    cursor.setBlockFormat(blockFormat());

    QTextCharFormat titleFormat;
    titleFormat.setFont(m_titleFont);
    titleFormat.setForeground(m_color);
    if (!m_title.isEmpty()) {
        // The first character copies as a Markdown heading.
        const int firstLength = m_title.at(0).isHighSurrogate() && m_title.size() > 1 ? 2 : 1;
        append(cursor, m_title.left(firstLength), QStringLiteral("# ") + m_title.left(firstLength),
               true, titleFormat);
        append(cursor, m_title.mid(firstLength), m_title.mid(firstLength), false, titleFormat);
    }
    if (m_content.isEmpty()) {
        return;
    }

    QTextCharFormat base;
    base.setFont(m_bodyFont);
    base.setForeground(m_color);

    // A line break, then a blank 28 px high that copies as a line break.
    {
        const int start = cursor.position();
        cursor.insertBlock(blockFormat(), base);
        // The block separator and the spacer picture each copy as a line break, so the title and
        // body are separated by a blank line when copied.
        m_segments.append(Segment{start, cursor.position() - start, QStringLiteral("\n"), true});
        // A transparent picture registered under the spacer's name, so the document can find it
        // when it draws the spacer.
        QImage blank(1, kSpacerHeight, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        doc->addResource(QTextDocument::ImageResource, QUrl(kSpacerName), blank);
        QTextImageFormat spacer;
        spacer.setName(kSpacerName);
        spacer.setWidth(1);
        spacer.setHeight(kSpacerHeight);
        const int at = cursor.position();
        cursor.insertImage(spacer);
        m_segments.append(Segment{at, cursor.position() - at, QStringLiteral("\n"), true});
    }

    // Compiled with formula rendering on, no selection and references marked for jumping.
    const RichText rich = TextCompiler(m_content).buildRichText({}, true, {}, true);
    FormulaTypesetter* typesetter = FormulaTypesetter::shared();
    const qreal xHeight = FormulaRequest::xHeightOf(m_bodyFont);
    int formulaCount = 0;
    for (const RichRun& run : rich.runs) {
        QTextCharFormat format = base;
        QFont font = m_bodyFont;
        if (run.style.bold) {
            font.setWeight(QFont::Bold);
        }
        if (run.style.italic) {
            font.setItalic(true);
        }
        if (run.style.resetLetterSpacing) {
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        }
        format.setFont(font);
        if (run.style.accent) {
            format.setForeground(m_accentColor);
        }
        switch (run.kind) {
            case RichRun::Kind::Plain:
                // Plain text copies character by character, and keeps its reference title for
                // referenceAt when it can be jumped to.
                append(cursor, run.text, run.actual, false, format,
                       run.jump ? run.title : QString());
                break;
            case RichRun::Kind::Substitute:
                // An empty substitute would only add an empty segment.
                if (!run.text.isEmpty() || !run.actual.isEmpty()) {
                    append(cursor, run.text, run.actual, true, format);
                }
                break;
            case RichRun::Kind::Formula: {
                FormulaRequest request{run.text,
                                       run.isBlock ? FormulaStyle::Display : FormulaStyle::Inline,
                                       xHeight, format.foreground().color(), 1.0};
                // Pictures are made at 1.0 unless the document's item is in a window, whose device
                // pixel ratio is used.
                if (auto* item = qobject_cast<QQuickItem*>(m_document->parent());
                    item && item->window()) {
                    request.devicePixelRatio = item->window()->effectiveDevicePixelRatio();
                }
                std::optional<FormulaImage> image;
                if (typesetter) {
                    QPointer<CardDetailDocument> self(this);
                    // The callback only schedules a new build, which requests the formula again.
                    image = typesetter->request(request, this, [self](const FormulaImage&) {
                        if (self) {
                            self->scheduleBuild();
                        }
                    });
                }
                if (image && image->ok()) {
                    if (run.isBlock) {
                        // A display formula centres its own paragraph; line breaks that follow
                        // start left-aligned paragraphs again.
                        cursor.setBlockFormat(blockFormat(Qt::AlignHCenter));
                    }
                    const QString name =
                        QStringLiteral("cardloom-detail://formula/%1").arg(++formulaCount);
                    doc->addResource(QTextDocument::ImageResource, QUrl(name), image->image);
                    QTextImageFormat picture;
                    picture.setName(name);
                    picture.setWidth(image->size.width());
                    picture.setHeight(image->size.height());
                    picture.setVerticalAlignment(QTextCharFormat::AlignBaseline);
                    const int at = cursor.position();
                    cursor.insertImage(picture);
                    // The picture copies as the formula's source.
                    m_segments.append(Segment{at, cursor.position() - at, run.actual, true});
                } else {
                    // Until it is typeset, or when it cannot be, its source stands in.
                    append(cursor, run.text, run.actual, true, format);
                }
                break;
            }
        }
    }
}

QString CardDetailDocument::copyText(int start, int end) const {
    if (start > end) {
        // The ends may come in either order.
        std::swap(start, end);
    }
    QString out;
    for (const Segment& segment : m_segments) {
        // The overlap of the range with the segment: a segment at 10 of length 5 and the range 12
        // to 20 overlap from 12 to 15.
        const int from = std::max(start, segment.start);
        const int to = std::min(end, segment.start + segment.length);
        if (from >= to) {
            continue;
        }
        // Only when shown and copied text have the same length does a part of the selection copy
        // as the matching part, here actual.mid(2, 3); otherwise the whole actual is copied.
        if (segment.whole || segment.actual.size() != segment.length) {
            out += segment.actual;
        } else {
            out += segment.actual.mid(from - segment.start, to - from);
        }
    }
    return out;
}

void CardDetailDocument::copy(int start, int end) const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(copyText(start, end));
    }
}

QString CardDetailDocument::referenceAt(int position) const {
    for (const Segment& segment : m_segments) {
        // A segment covers start up to but not including start + length, so its end position
        // belongs to the next segment.
        if (position >= segment.start && position < segment.start + segment.length) {
            return segment.referenceTitle;
        }
    }
    return {};
}

QString CardDetailDocument::shownText() const {
    return m_document ? m_document->textDocument()->toPlainText() : QString();
}
