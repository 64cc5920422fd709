#pragma once

#include "editor/HistoryManager.h"
#include "editor/SuggestionsManager.h"
#include "editor/TextFieldValue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The state behind the card body field: its value (text, selection, composing range), focus,
// undo history and reference suggestions, and the edit commands of the command bar and the
// keys. The view mirrors `value()`: it reports every change of its field through
// `updateValue` (then, for a change made by typing, calls
// `insertRightPairOfReferenceIfPossible`), and applies `valueChanged` back to the field.
class ContentEditorController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY valueChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY valueChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY valueChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY valueChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(SuggestionsManager* suggestions READ suggestionsManager CONSTANT)
public:
    using OnChanged = std::function<void(const QString& text)>;
    using OnHistoryChanged = std::function<void(bool canUndo, bool canRedo)>;

    // `initialText` goes into the field (without a change being reported); `startingContent` is
    // the text the history starts from.
    ContentEditorController(const QString& initialText, OnChanged onChanged,
                            OnHistoryChanged onHistoryChanged, const QString& startingContent,
                            SuggestionsManager::Fetch fetchSuggestions, QObject* parent = nullptr);
    ~ContentEditorController() override;

    const TextFieldValue& value() const { return m_value; }
    QString text() const { return m_value.text; }
    int selectionStart() const { return m_value.selection.start(); }
    int selectionEnd() const { return m_value.selection.end(); }
    int cursorPosition() const { return m_value.selection.extentOffset; }
    HistoryManager& historyManager() { return m_history; }
    SuggestionsManager* suggestionsManager() { return m_suggestions; }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    // A change of the field (text or selection), by typing, pasting, moving the cursor or a
    // command. Runs the change handler; an unchanged value does nothing.
    void updateValue(const TextFieldValue& value);
    // The view's form: selection from `anchor` to `cursor`; the composing (pre-edit) range
    // [composingStart, composingEnd), empty when no composition is going on.
    Q_INVOKABLE void updateFromField(const QString& text, int anchor, int cursor,
                                     int composingStart = -1, int composingEnd = -1);

    Q_INVOKABLE void insertBold();
    Q_INVOKABLE void insertItalic();
    Q_INVOKABLE void insertLatex();
    Q_INVOKABLE void insertList();
    Q_INVOKABLE void insertReference();
    // After every change made by typing: closes a typed "[[" with "]]" and opens the suggestions.
    Q_INVOKABLE void insertRightPairOfReferenceIfPossible();
    // A "]" typed right before the "]]" closing the reference the cursor is in: the cursor steps
    // over a bracket instead (true), and nothing is to be typed.
    Q_INVOKABLE bool stepOverReferenceClose();
    // The reference title around the cursor, or a null string when it is not in a reference.
    Q_INVOKABLE QString textInsideReference() const;
    Q_INVOKABLE void popSuggestionsIfPossible();
    Q_INVOKABLE void onTapSuggestionItem(const QString& title);
    Q_INVOKABLE void jumpToStartOfLine();
    Q_INVOKABLE void jumpToEndOfLine();
    Q_INVOKABLE void focusContentEditorIfInDesktop();
    // Asks the view to give the body field the focus.
    void requestFocus() { emit focusRequested(); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Closes the suggestions; the controller is not used afterwards.
    void dispose();

signals:
    // The value changed; the view sets its field to it (text, selection).
    void valueChanged();
    // The view gives the body field the focus.
    void focusRequested();
    void focusedChanged();

private:
    void apply(const TextFieldValue& value);
    void restore(const HistoryManager::Step& step);

    TextFieldValue m_value;
    OnChanged m_onChanged;
    OnHistoryChanged m_onHistoryChanged;
    HistoryManager m_history;
    SuggestionsManager* m_suggestions;
    QString m_content;
    TextSelection m_selection = TextSelection::collapsed(0);
    std::optional<TextSelection> m_previousSelection;
    bool m_focused = false;
};
