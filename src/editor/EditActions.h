#pragma once

#include "editor/TextFieldValue.h"

#include <QString>

#include <optional>

// The edit commands of the card body field. Each action captures the field's value when it is
// made (the selection, its base offset, and the text before, inside and after it) and `execute`
// gives the field's next value: the whole new text with a collapsed cursor.
class BaseEditAction {
public:
    explicit BaseEditAction(const TextFieldValue& value);
    virtual ~BaseEditAction() = default;

    virtual TextFieldValue execute() const = 0;

protected:
    // The new text with a collapsed cursor at `offset`.
    static TextFieldValue _commit(int offset, const QString& text);

    TextSelection selection;
    int offset;  // the selection's base offset: where it began
    QString before;
    QString inside;
    QString after;
};

// Wraps the selection in "**".
class InsertBoldAction : public BaseEditAction {
public:
    using BaseEditAction::BaseEditAction;
    TextFieldValue execute() const override;
};

// Wraps the selection in "*".
class InsertItalicAction : public BaseEditAction {
public:
    using BaseEditAction::BaseEditAction;
    TextFieldValue execute() const override;
};

// Wraps the selection in "$$".
class InsertLatexAction : public BaseEditAction {
public:
    using BaseEditAction::BaseEditAction;
    TextFieldValue execute() const override;
};

// Wraps the selection in "[[" and "]]".
class InsertReferenceAction : public BaseEditAction {
public:
    using BaseEditAction::BaseEditAction;
    TextFieldValue execute() const override;
};

// Starts a bullet line ("* ") at the selection, on a new line unless the line is blank so far.
class InsertListAction : public BaseEditAction {
public:
    using BaseEditAction::BaseEditAction;
    TextFieldValue execute() const override;
};

// Closes a just typed "[[" (or full-width "【【", which becomes "[[") with "]]" after the cursor.
class InsertRightPairReferenceAction : public BaseEditAction {
public:
    using BaseEditAction::BaseEditAction;
    TextFieldValue execute() const override;
};

// Pure helpers of the body field's other edits.
namespace EditText {

inline const QString kOpenReference = QStringLiteral("[[");
inline const QString kCloseReference = QStringLiteral("]]");
inline const QString kFullWidthOpenReference = QStringLiteral("【【");

// The title being written when the cursor is inside "[[...]]" on one line, else a null string.
QString textInsideReference(const TextFieldValue& value);
// The value with the reference around the cursor filled with `title` and the cursor after its
// "]]"; the value unchanged when the cursor is not between a "[[" and a "]]".
TextFieldValue chooseReferenceTitle(const TextFieldValue& value, const QString& title);
TextFieldValue jumpToStartOfLine(const TextFieldValue& value);
TextFieldValue jumpToEndOfLine(const TextFieldValue& value);
// The text before the cursor ends with "[[" or "【【".
bool endsWithOpenReference(const TextFieldValue& value);
// Typing "]" right before the "]]" that closes the reference the cursor is in (or between its
// two brackets) steps over a bracket instead of adding one: the value with the cursor one
// further. None anywhere else.
std::optional<TextFieldValue> stepOverReferenceClose(const TextFieldValue& value);

}  // namespace EditText
