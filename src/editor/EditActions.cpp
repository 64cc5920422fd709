/*
 * Implements the body field's markup commands and its reference helpers on TextFieldValue. The
 * base constructor splits the value at its safe selection into the text before, inside and after
 * it. Each execute rebuilds the whole text with markup around the inside part and sets a collapsed
 * cursor counted from the selection's base offset through _commit. The EditText functions take a
 * value and return a new value, a title or a flag. They find a reference by the last "[[" before
 * the cursor and a "]]" after it.
 */
#include "editor/EditActions.h"

namespace {

const QString kLineBreak = QStringLiteral("\n");

// An empty view counts as blank, because the loop never runs.
bool isBlank(QStringView text) {
    for (const QChar c : text) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

}  // namespace

BaseEditAction::BaseEditAction(const TextFieldValue& value)
    : selection(value.safeSelection()),
      offset(selection.baseOffset),
      before(value.textBefore()),
      inside(value.textInside()),
      after(value.textAfter()) {}

// The selection's composing range is left out, so every command ends any composition.
TextFieldValue BaseEditAction::_commit(int offset, const QString& text) {
    return TextFieldValue{.text = text, .selection = TextSelection::collapsed(offset)};
}

TextFieldValue InsertBoldAction::execute() const {
    // The cursor follows the base offset, not the selection's start. With "abc" selected left to
    // right from 1, "a**bc**" gets the cursor at 3, before "bc". Selected right to left (base 3),
    // it lands at 5, after "bc". A collapsed cursor ends between the markers.
    return _commit(offset + 2,
                   before + QStringLiteral("**") + inside + QStringLiteral("**") + after);
}

TextFieldValue InsertItalicAction::execute() const {
    return _commit(offset + 1, before + u'*' + inside + u'*' + after);
}

TextFieldValue InsertLatexAction::execute() const {
    return _commit(offset + 2,
                   before + QStringLiteral("$$") + inside + QStringLiteral("$$") + after);
}

TextFieldValue InsertReferenceAction::execute() const {
    return _commit(offset + 2,
                   before + EditText::kOpenReference + inside + EditText::kCloseReference + after);
}

TextFieldValue InsertListAction::execute() const {
    // No line break gives -1 + 1 = 0, the text's start.
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    // For example, before "x\nab" has lineStart 2, and "ab" is not blank, so "\n* " is added and
    // the cursor moves offset + 3. For before "x\n  ", "* " follows the spaces and the cursor
    // moves offset + 2.
    const bool breakFirst = !isBlank(QStringView(before).mid(lineStart));
    QString text = before;
    if (breakFirst) {
        text += kLineBreak;
    }
    text += QStringLiteral("* ") + inside;
    // A selected text gets its own bullet line, so the text after it starts on the next line.
    if (!selection.isCollapsed()) {
        text += kLineBreak;
    }
    text += after;
    return _commit(offset + 2 + (breakFirst ? 1 : 0), text);
}

TextFieldValue InsertRightPairReferenceAction::execute() const {
    QString head = before;
    if (head.endsWith(EditText::kFullWidthOpenReference)) {
        // Each "【" is one UTF-16 unit, so the two characters replaced have the same length as
        // "[[", and offset still points after them.
        head.replace(head.size() - 2, 2, EditText::kOpenReference);
    }
    return _commit(offset, head + inside + EditText::kCloseReference + after);
}

namespace EditText {

QString textInsideReference(const TextFieldValue& value) {
    // A selection, or one past the text, has no single title.
    if (!value.selection.fits(value.text.size()) || !value.selection.isCollapsed()) {
        return {};
    }
    const int cursor = value.selection.baseOffset;
    const QStringView text(value.text);
    const qsizetype open = text.left(cursor).lastIndexOf(kOpenReference);
    const qsizetype close = text.indexOf(kCloseReference, cursor);
    if (open < 0 || close < 0) {
        return {};
    }
    // For example, "see [[Ti|tle]]" with the cursor at "|" gives head "Ti" and tail "tle", so the
    // title is "Title".
    const QStringView head = text.mid(open + 2, cursor - open - 2);
    const QStringView tail = text.mid(cursor, close - cursor);
    // A reference cut by a line break is not a reference: for example, "[[a\nb]]".
    if (head.contains(u'\n') || tail.contains(u'\n')) {
        return {};
    }
    QString title;
    title.reserve(head.size() + tail.size());
    title.append(head).append(tail);
    if (title.isNull()) {
        title = QLatin1String("");  // an empty title is still a title
    }
    return title;
}

std::optional<TextFieldValue> stepOverReferenceClose(const TextFieldValue& value) {
    if (!value.selection.fits(value.text.size()) || !value.selection.isCollapsed()) {
        return std::nullopt;
    }
    const int cursor = value.selection.baseOffset;
    const QStringView text(value.text);
    // Only a "]" right at the cursor can be stepped over.
    if (cursor >= text.size() || text.at(cursor) != u']') {
        return std::nullopt;
    }
    // The reference the cursor is in: its last "[[" before the cursor and the first "]]" after
    // that, which the cursor stands right before or inside.
    const qsizetype open = text.left(cursor).lastIndexOf(kOpenReference);
    if (open < 0) {
        return std::nullopt;
    }
    const qsizetype close = text.indexOf(kCloseReference, open + 2);
    // The cursor must stand before the "]]" (close) or between its brackets (close + 1). For
    // example, in "[[ab]]" open is 0 and close is 4, so a cursor at 4 goes to 5, and a cursor at 5
    // goes to 6.
    if ((close != cursor && close + 1 != cursor) || text.mid(open, close - open).contains(u'\n')) {
        return std::nullopt;
    }
    TextFieldValue next = value;
    next.selection = TextSelection::collapsed(cursor + 1);
    return next;
}

TextFieldValue chooseReferenceTitle(const TextFieldValue& value, const QString& title) {
    const TextSelection selection = value.safeSelection();
    // The search uses the selection's start and end, so a selected part of the title is replaced
    // too.
    const qsizetype open =
        QStringView(value.text).left(selection.start()).lastIndexOf(kOpenReference);
    const qsizetype close = value.text.indexOf(kCloseReference, selection.end());
    if (open < 0 || close < 0) {
        return value;
    }
    QString text = value.text;
    // For example, "[[ab]]" with the cursor at 3 and the title "Alpha" gives "[[Alpha]]" with the
    // cursor at 9, after "]]".
    text.replace(open + 2, close - open - 2, title);
    return TextFieldValue{
        .text = text,
        .selection = TextSelection::collapsed(static_cast<int>(open + 2 + title.size() + 2))};
}

TextFieldValue jumpToStartOfLine(const TextFieldValue& value) {
    const TextSelection selection = value.safeSelection();
    const qsizetype lineBreak =
        QStringView(value.text).left(selection.baseOffset).lastIndexOf(u'\n');
    TextFieldValue next = value;
    next.selection = TextSelection::collapsed(static_cast<int>(lineBreak + 1));
    return next;
}

TextFieldValue jumpToEndOfLine(const TextFieldValue& value) {
    const TextSelection selection = value.safeSelection();
    // The search starts at the selection's end. Without a later line break the cursor goes to the
    // text's end.
    const qsizetype lineBreak = value.text.indexOf(u'\n', selection.end());
    TextFieldValue next = value;
    next.selection =
        TextSelection::collapsed(static_cast<int>(lineBreak < 0 ? value.text.size() : lineBreak));
    return next;
}

bool endsWithOpenReference(const TextFieldValue& value) {
    // A view: the text before the cursor of a long body is not copied on every key.
    const QStringView before = QStringView(value.text).left(value.safeSelection().start());
    return before.endsWith(kOpenReference) || before.endsWith(kFullWidthOpenReference);
}

}  // namespace EditText
