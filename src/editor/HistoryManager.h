#pragma once

#include "editor/TextFieldValue.h"

#include <QList>
#include <QString>

// The undo and redo steps of the card body field. Steps are whole texts with their selection;
// the stacks have no size limit and live as long as the edit screen.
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
    const QList<Step>& undoStack() const { return m_undoStack; }
    const QList<Step>& redoStack() const { return m_redoStack; }

private:
    bool m_paused = false;
    QList<Step> m_undoStack;
    QList<Step> m_redoStack;
};
