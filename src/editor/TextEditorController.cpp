/*
 * Formats a one-line field by acting as the syntax highlighter of its text area's document. Each
 * block is compiled with TextCompiler together with the field's current selection, and the
 * resulting runs set hidden-mark, bullet or styled formats over the typed characters. Attaching a
 * text area hooks its cursor and selection signals, which rehighlight when the selection really
 * moves, and the document's contentsChanged, which emits textChanged and schedules the joining of
 * extra lines. While no field is attached, the text lives in m_text and is pushed to the field
 * when one arrives.
 */
#include "editor/TextEditorController.h"

#include "editor/BodyHighlighter.h"
#include "editor/TextLineHeight.h"
#include "markup/TextCompiler.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

}  // namespace

TextEditorController::TextEditorController(QObject* parent) : QSyntaxHighlighter(parent) {
    // The hidden marks and the bullet are drawn with the body field's helper fonts.
    BodyHighlighter::loadFonts();
}

TextEditorController::~TextEditorController() {
    if (document()) {
        disconnect(document(), nullptr, this, nullptr);
    }
}

void TextEditorController::setTextArea(QQuickItem* item) {
    if (m_textArea == item) {
        return;
    }
    // The old field's and the old document's connections are cut first, so a replaced field no
    // longer drives this controller.
    if (m_textArea) {
        disconnect(m_textArea, nullptr, this, nullptr);
    }
    if (document()) {
        disconnect(document(), nullptr, this, nullptr);
    }
    m_textArea = item;
    QTextDocument* doc = TextLineHeight::documentOf(item);
    if (item) {
        for (const char* signal : {SIGNAL(cursorPositionChanged()), SIGNAL(selectionStartChanged()),
                                   SIGNAL(selectionEndChanged())}) {
            // Connecting by signal name works for any item that has these signals, TextArea or
            // TextEdit alike.
            connect(item, signal, this, SLOT(selectionMovedSlot()));
        }
    }
    // setDocument moves the highlighter to the new document and schedules highlighting of it.
    setDocument(doc);
    // Text set before a field existed is pushed into it; an empty stored text leaves the field's
    // own contents.
    if (item && !m_text.isEmpty()) {
        item->setProperty("text", m_text);
    }
    if (doc) {
        // Connected after the stored text is pushed, so that push reports no content change;
        // textChanged is emitted once below instead.
        connect(doc, &QTextDocument::contentsChanged, this, &TextEditorController::contentsChanged);
    }
    emit textAreaChanged();
    emit textChanged();
}

void TextEditorController::setPlainMode(bool plain) {
    if (m_plainMode == plain) {
        return;
    }
    m_plainMode = plain;
    rehighlight();
    emit plainModeChanged();
}

void TextEditorController::setAccentColor(const QColor& color) {
    if (m_accentColor == color) {
        return;
    }
    m_accentColor = color;
    rehighlight();
    emit accentColorChanged();
}

QString TextEditorController::text() const {
    return document() ? document()->toPlainText() : m_text;
}

void TextEditorController::setText(const QString& text) {
    // Each "\n" becomes a blank, so "a\nb" is stored as "a b".
    m_text = QString(text).replace(u'\n', u' ');
    if (m_textArea) {
        // The field's document then reports contentsChanged, which emits textChanged; without a
        // field the signal is emitted here directly.
        m_textArea->setProperty("text", m_text);
    } else {
        emit textChanged();
    }
}

void TextEditorController::selectionMovedSlot() {
    if (!m_textArea) {
        return;
    }
    const int start = m_textArea->property("selectionStart").toInt();
    const int end = m_textArea->property("selectionEnd").toInt();
    // Each of the three hooked signals lands here; rehighlighting only when the start or end
    // changed avoids repeated passes for one move.
    if (start == m_selectionStart && end == m_selectionEnd) {
        return;
    }
    m_selectionStart = start;
    m_selectionEnd = end;
    // Plain mode draws no marks, so a selection move needs no new pass.
    if (!m_plainMode) {
        rehighlight();
    }
}

void TextEditorController::contentsChanged() {
    QTextDocument* doc = document();
    // m_joining stops re-entry while the queued join inserts blanks, since each insertion reports
    // a change of its own.
    if (!doc || m_joining) {
        return;
    }
    if (doc->blockCount() > 1) {
        // A name is one line: a line break typed or pasted becomes a blank, once the document
        // has finished reporting the change.
        QMetaObject::invokeMethod(
            this,
            [this] {
                QTextDocument* current = document();
                // The document may have been replaced, or already be one line, by the time the
                // queued call runs.
                if (!current || current->blockCount() <= 1) {
                    return;
                }
                m_joining = true;
                QTextCursor cursor(current);
                // Each pass replaces the break before the second block with a blank, merging the
                // two blocks, so the loop starts again at begin().next() until one block remains.
                // Example: in "a\nb\nc" block "b" starts at 2, the range 1..2 is replaced, giving
                // "a b\nc", then "a b c".
                for (QTextBlock block = current->begin().next(); block.isValid();
                     block = current->begin().next()) {
                    cursor.setPosition(block.position() - 1);
                    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
                    cursor.insertText(QStringLiteral(" "));
                }
                m_joining = false;
                // One signal reports the joined text; the one below had already reported the text
                // with its line breaks.
                emit textChanged();
            },
            Qt::QueuedConnection);
    }
    emit textChanged();
}

void TextEditorController::highlightBlock(const QString& text) {
    // Plain mode and empty blocks keep the default format.
    if (m_plainMode || text.isEmpty()) {
        return;
    }
    // The field's selection is in document offsets; subtracting the block's position makes it
    // relative to this block.
    const int offset = currentBlock().position();
    SelectionRange selection;
    if (m_textArea) {
        // Read now: while typing, the text changes before the field reports its new cursor.
        selection.start = m_textArea->property("selectionStart").toInt() - offset;
        selection.end = m_textArea->property("selectionEnd").toInt() - offset;
    }
    const QTextCharFormat& zero = BodyHighlighter::hiddenMarkFormat();
    const QTextCharFormat& bullet = BodyHighlighter::bulletMarkFormat();
    // The runs cover the block in order. `at` advances by the length of each run's typed text, so
    // formats land on the typed characters even where a run shows substituted text.
    const RichText rich = TextCompiler(text).buildRichText({}, false, selection, false);
    int at = 0;
    for (const RichRun& run : rich.runs) {
        const int length = int(run.actual.size());
        // A run shown as a zero-width space is a mark to hide. Runs that are neither marks nor
        // bold, italic or accented keep the default format.
        if (run.kind == RichRun::Kind::Substitute && run.text == QString(kZeroWidthSpace)) {
            setFormat(at, length, zero);
        } else if (run.kind == RichRun::Kind::Substitute && run.text == QStringLiteral("•")) {
            setFormat(at, length, bullet);
        } else if (run.style.bold || run.style.italic || run.style.accent) {
            RunStyle style = run.style;
            style.resetLetterSpacing = false;  // this field keeps its own letter spacing
            setFormat(at, length, BodyHighlighter::runFormat(style, m_accentColor));
        }
        at += length;
    }
}
