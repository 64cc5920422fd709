/*
 * Keeps the undo and redo stacks as deltas. putOnTop stores the whole new text on top and turns
 * the previous top into the edit that rebuilds it from that text. takeTop pops the whole text and
 * expands the entry below back into a whole text. Undo and redo each move the current state onto
 * the opposite stack.
 */
#include "editor/HistoryManager.h"

#include "editor/TextDiff.h"
#include "shell/Logger.h"

void HistoryManager::push(const QString& text, const TextSelection& selection) {
    if (m_paused) {
        return;
    }
    // Only the top's whole text is compared, so repeated pushes of an unchanged body add nothing.
    if (!m_undoStack.isEmpty() && m_undoStack.constLast().text == text) {
        return;
    }
    // A new edit drops every redo step, since they were deltas from a text that is now gone.
    m_redoStack.clear();
    putOnTop(m_undoStack, text, selection);
    logger.debug(QStringLiteral("Push history"));
}

HistoryManager::Step HistoryManager::undo(const QString& currentText,
                                          const TextSelection& currentSelection) {
    Step step = takeTop(m_undoStack);
    putOnTop(m_redoStack, currentText, currentSelection);
    return step;
}

HistoryManager::Step HistoryManager::redo(const QString& currentText,
                                          const TextSelection& currentSelection) {
    Step step = takeTop(m_redoStack);
    putOnTop(m_undoStack, currentText, currentSelection);
    return step;
}

QString HistoryManager::lastUndoText() const {
    return m_undoStack.isEmpty() ? QString() : m_undoStack.constLast().text;
}

qsizetype HistoryManager::keptCharacters() const {
    qsizetype total = 0;
    // Delta entries count only their replacement text, not the text they rebuild.
    for (const QList<Entry>* stack : {&m_undoStack, &m_redoStack}) {
        for (const Entry& entry : *stack) {
            total += entry.text.size();
        }
    }
    return total;
}

void HistoryManager::putOnTop(QList<Entry>& stack, const QString& text,
                              const TextSelection& selection) {
    if (!stack.isEmpty()) {
        // The old top becomes the change that leads from `text` to it: what lies between the
        // parts the two texts share at their start and at their end.
        Entry& below = stack.last();
        const QString& older = below.text;
        const TextDiff diff = TextDiff::between(text, older);
        below.at = diff.head;
        below.length = diff.removedFrom(text);
        below.text = diff.insertedOf(older);
    }
    // at -1 and length 0 mark this entry as holding a whole text.
    stack.append(Entry{selection, -1, 0, text});
}

HistoryManager::Step HistoryManager::takeTop(QList<Entry>& stack) {
    Entry top = stack.takeLast();
    if (!stack.isEmpty()) {
        Entry& below = stack.last();
        QString whole = top.text;
        // For example, a top of "abXYc" with the entry below {at 2, length 2, text ""} rebuilds
        // "abc".
        whole.replace(below.at, below.length, below.text);
        below = Entry{below.selection, -1, 0, std::move(whole)};
    }
    return Step{std::move(top.text), top.selection};
}
