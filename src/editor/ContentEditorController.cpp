/*
 * Holds the body field's value, focus, undo history and reference suggestions, and turns each edit
 * command into a new value. Every command builds a TextFieldValue, either from an edit action or
 * from an EditText helper, and hands it to apply, which calls updateValue. That one path records
 * an undo step when the committed text really changed, reports the text to the owner, keeps the
 * committed content and selection, and emits valueChanged for the view. Undo and redo restore a
 * step with the history paused. The suggestions manager reads m_value through a lambda and calls
 * back onTapSuggestionItem.
 */
#include "editor/ContentEditorController.h"

#include "editor/EditActions.h"
#include "shell/FeatureToggle.h"

#include <QTimer>

// m_suggestions gets this as its Qt parent, so it is deleted with the controller. m_content starts
// as startingContent, so the first history step is taken against that text and not against
// initialText.
ContentEditorController::ContentEditorController(const QString& initialText, OnChanged onChanged,
                                                 OnHistoryChanged onHistoryChanged,
                                                 const QString& startingContent,
                                                 SuggestionsManager::Fetch fetchSuggestions,
                                                 QObject* parent)
    : QObject(parent),
      m_onChanged(std::move(onChanged)),
      m_onHistoryChanged(std::move(onHistoryChanged)),
      m_suggestions(new SuggestionsManager(
          std::move(fetchSuggestions), [this] { return m_value; },
          [this](const QString& title) { onTapSuggestionItem(title); }, this)),
      m_content(startingContent) {
    // The field starts with the initial text and no cursor, as a field that never had focus.
    m_value.text = initialText;
}

ContentEditorController::~ContentEditorController() = default;

// Emits only on a real change, so listeners of focusedChanged do not run again for a repeated
// report.
void ContentEditorController::setFocused(bool focused) {
    if (m_focused != focused) {
        m_focused = focused;
        emit focusedChanged();
    }
}

void ContentEditorController::updateValue(const TextFieldValue& value) {
    // The view reports back the value it was just given through valueChanged, and this return ends
    // that round trip.
    if (value == m_value) {
        return;
    }
    m_value = value;
    const bool composing = m_value.isComposing();
    // While an input method composes, nothing is recorded. Both texts are trimmed, so a change at
    // the ends only, such as "abc" becoming "abc ", pushes no step. The step pushed is the last
    // committed value, not the new one.
    if (!composing && QStringView(m_value.text).trimmed() != QStringView(m_content).trimmed()) {
        m_history.push(m_content, m_selection);
        if (m_onHistoryChanged) {
            m_onHistoryChanged(m_history.canUndo(), m_history.canRedo());
        }
    }
    // This runs even while composing, so the owner also sees pre-edit text.
    if (m_onChanged) {
        m_onChanged(m_value.text);
    }
    // m_content and m_selection only follow committed values, so the next history step saves the
    // state from before a composition.
    if (!composing) {
        m_content = m_value.text;
        m_selection = m_value.selection;
    }
    m_suggestions->closeSuggestionsWhenContentChangedIfPossible();
    emit valueChanged();
}

void ContentEditorController::updateFromField(const QString& text, int anchor, int cursor,
                                              int composingStart, int composingEnd) {
    updateValue(TextFieldValue{
        .text = text, .selection = {anchor, cursor}, .composing = {composingStart, composingEnd}});
}

void ContentEditorController::apply(const TextFieldValue& value) {
    updateValue(value);
}

void ContentEditorController::insertBold() {
    apply(InsertBoldAction(m_value).execute());
}

void ContentEditorController::insertItalic() {
    apply(InsertItalicAction(m_value).execute());
}

void ContentEditorController::insertLatex() {
    apply(InsertLatexAction(m_value).execute());
}

void ContentEditorController::insertList() {
    apply(InsertListAction(m_value).execute());
}

// The suggestions are opened before the "[[" "]]" pair is inserted. The focus request brings the
// cursor back to the field after a command bar tap.
void ContentEditorController::insertReference() {
    m_suggestions->popSuggestions();
    apply(InsertReferenceAction(m_value).execute());
    emit focusRequested();
}

void ContentEditorController::insertRightPairOfReferenceIfPossible() {
    const TextSelection selection = m_value.selection;
    // Every early return still records the selection, so the next call compares against the latest
    // cursor.
    if (m_suggestions->hasPopped() || !selection.fits(m_value.text.size())) {
        m_previousSelection = selection;
        return;
    }
    if (!EditText::endsWithOpenReference(m_value)) {
        m_previousSelection = selection;
        return;
    }
    // The closing pair is added only when the cursor moved exactly one place since the last call,
    // that is, the second "[" was just typed. For example, a previous base 4 and "ab [[" with the
    // cursor at 5 gives "ab [[]]" with the cursor still at 5. Moving the cursor behind an existing
    // "[[" adds nothing.
    if (m_previousSelection && selection.baseOffset == m_previousSelection->baseOffset + 1) {
        m_suggestions->popSuggestions();
        apply(InsertRightPairReferenceAction(m_value).execute());
    }
    m_previousSelection = m_value.selection;
}

bool ContentEditorController::stepOverReferenceClose() {
    const std::optional<TextFieldValue> next = EditText::stepOverReferenceClose(m_value);
    if (!next) {
        // False tells the view to type the "]" itself.
        return false;
    }
    apply(*next);
    return true;
}

QString ContentEditorController::textInsideReference() const {
    return EditText::textInsideReference(m_value);
}

void ContentEditorController::popSuggestionsIfPossible() {
    // A null string means no reference. An empty title, as in "[[]]" with the cursor between,
    // still opens the suggestions.
    if (!textInsideReference().isNull()) {
        emit focusRequested();
        m_suggestions->popSuggestions();
    }
}

void ContentEditorController::onTapSuggestionItem(const QString& title) {
    apply(EditText::chooseReferenceTitle(m_value, title));
}

void ContentEditorController::jumpToStartOfLine() {
    apply(EditText::jumpToStartOfLine(m_value));
}

void ContentEditorController::jumpToEndOfLine() {
    apply(EditText::jumpToEndOfLine(m_value));
}

void ContentEditorController::focusContentEditorIfInDesktop() {
    if (!FeatureToggle::isDesktop()) {
        return;
    }
    // A field that never had a cursor (the constructor leaves none) gets one at 0 before it is
    // focused.
    if (!m_value.selection.isValid()) {
        TextFieldValue next = m_value;
        next.selection = TextSelection::collapsed(0);
        apply(next);
    }
    // The focus request is emitted later from the event loop. With this as the context, the timer
    // is dropped if the controller is destroyed first.
    QTimer::singleShot(10, this, [this] { emit focusRequested(); });
}

void ContentEditorController::restore(const HistoryManager::Step& step) {
    // apply runs with the history paused. Availability is reported after start, once the step has
    // moved.
    m_history.pause();
    TextFieldValue next{.text = step.text};
    // A selection that no longer fits the text is dropped: the cursor goes to the end.
    next.selection = step.selection.fits(step.text.size())
                         ? step.selection
                         : TextSelection::collapsed(static_cast<int>(step.text.size()));
    apply(next);
    emit focusRequested();
    m_history.start();
    if (m_onHistoryChanged) {
        m_onHistoryChanged(m_history.canUndo(), m_history.canRedo());
    }
}

void ContentEditorController::undo() {
    if (m_history.canUndo()) {
        // The current text and selection are handed to the history along with the undo.
        restore(m_history.undo(m_value.text, m_value.selection));
    }
}

void ContentEditorController::redo() {
    if (m_history.canRedo()) {
        restore(m_history.redo(m_value.text, m_value.selection));
    }
}

// dispose only closes the suggestions. The field's value and history stay as they are.
void ContentEditorController::dispose() {
    m_suggestions->dispose();
}
