#include "editor/HistoryManager.h"

#include "shell/Logger.h"

void HistoryManager::push(const QString& text, const TextSelection& selection) {
    if (m_paused) {
        return;
    }
    if (!m_undoStack.isEmpty() && m_undoStack.constLast().text == text) {
        return;
    }
    m_redoStack.clear();
    m_undoStack.append(Step{text, selection});
    logger.debug(QStringLiteral("Push history"));
}

HistoryManager::Step HistoryManager::undo(const QString& currentText,
                                          const TextSelection& currentSelection) {
    Step step = m_undoStack.takeLast();
    m_redoStack.append(Step{currentText, currentSelection});
    return step;
}

HistoryManager::Step HistoryManager::redo(const QString& currentText,
                                          const TextSelection& currentSelection) {
    Step step = m_redoStack.takeLast();
    m_undoStack.append(Step{currentText, currentSelection});
    return step;
}
