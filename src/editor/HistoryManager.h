#pragma once

#include "editor/TextFieldValue.h"

#include <QList>
#include <QString>

// The undo and redo steps of the card body field: one step per change, each a body text with
// its selection; the stacks have no size limit and live as long as the edit screen.
//
// A step is kept as the change that leads to it from the step after it (the newer one), not as
// a whole text: only the newest step of each stack holds its whole text. Typing into a large
// body therefore costs a few bytes per keystroke, not a copy of the body.
class HistoryManager {
public:
    struct Step {
        QString text;
        TextSelection selection;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // Records a step, unless paused or the last step has the same text. Clears the redo steps.
    void push(const QString& text, const TextSelection& selection);
    // Callers check canUndo / canRedo first. The current state goes onto the other stack.
    Step undo(const QString& currentText, const TextSelection& currentSelection);
    Step redo(const QString& currentText, const TextSelection& currentSelection);

    void start() { m_paused = false; }
    void pause() { m_paused = true; }
    bool isPaused() const { return m_paused; }

    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    qsizetype undoCount() const { return m_undoStack.size(); }
    qsizetype redoCount() const { return m_redoStack.size(); }
    // The text the next undo gives back (a null string when there is none).
    QString lastUndoText() const;
    // The characters the steps keep, over both stacks.
    qsizetype keptCharacters() const;

private:
    // A step as kept: the newest of a stack holds its whole text in `text` (`at` is -1); every
    // other one holds the change from the text of the step above it: [at, at + length) of that
    // text replaced by `text`.
    struct Entry {
        TextSelection selection;
        qsizetype at = -1;
        qsizetype length = 0;
        QString text;
    };
    // Puts a whole text on top of `stack`, turning the old top into a change from it.
    static void putOnTop(QList<Entry>& stack, const QString& text, const TextSelection& selection);
    // Takes the top step of `stack` off, giving the new top its whole text back.
    static Step takeTop(QList<Entry>& stack);

    bool m_paused = false;
    QList<Entry> m_undoStack;
    QList<Entry> m_redoStack;
};
