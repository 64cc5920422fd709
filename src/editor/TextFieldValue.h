#pragma once

#include <QString>

#include <algorithm>

// A selection in a text field, in UTF-16 offsets. `baseOffset` is where the selection began,
// `extentOffset` where it ends now (so a selection made from right to left has base > extent).
// Offsets below 0 mark an invalid selection (the field has no cursor).
struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;

    static TextSelection collapsed(int offset) { return {offset, offset}; }

    int start() const { return std::min(baseOffset, extentOffset); }
    int end() const { return std::max(baseOffset, extentOffset); }
    bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
    bool isCollapsed() const { return baseOffset == extentOffset; }
    // Valid and within a text of `length` code units.
    bool fits(qsizetype length) const { return isValid() && end() <= length; }

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// The range of text an input method is still composing; empty when no composition is going on.
struct TextRange {
    int start = -1;
    int end = -1;

    bool isEmpty() const { return start < 0 || end <= start; }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// What a text field holds: its text, selection and composing range. The edit screen's field
// mirrors this value; every edit command is a function from one value to the next.
struct TextFieldValue {
    QString text;
    TextSelection selection;
    TextRange composing;

    bool isComposing() const { return !composing.isEmpty(); }

    // The text before, inside and after the selection (a selection that does not fit the text
    // counts as a cursor at its end).
    QString textBefore() const { return text.left(safeSelection().start()); }
    QString textInside() const {
        const TextSelection s = safeSelection();
        return text.mid(s.start(), s.end() - s.start());
    }
    QString textAfter() const { return text.mid(safeSelection().end()); }

    // The selection, or a cursor at the end of the text when it does not fit the text.
    TextSelection safeSelection() const {
        return selection.fits(text.size())
                   ? selection
                   : TextSelection::collapsed(static_cast<int>(text.size()));
    }

    friend bool operator==(const TextFieldValue&, const TextFieldValue&) = default;
};
