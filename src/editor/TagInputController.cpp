/*
 * Connects a RelationInput of tag names to the edited card. Its callbacks ask the card for
 * suggestions, report typing, and add a submitted or selected name. Each public action forwards to
 * the input and then emits the signals the view reads. Every card call is skipped while no card is
 * attached or once the card has been destroyed, since the QPointer is then null.
 */
#include "editor/TagInputController.h"

#include "editor/EditedCardController.h"

TagInputController::TagInputController(QObject* parent)
    : QObject(parent),
      m_input({
                  .suggestions =
                      [this](const QString& text) {
                          // With no card there is nothing to suggest.
                          return m_card ? m_card->suggestionTags(text) : QStringList{};
                      },
                  .onChanged =
                      [this](const QString& text) {
                          if (m_card) {
                              m_card->editingTagChanged(text);
                          }
                      },
                  .onSubmitted = [this](const QString& text) { add(text); },
                  .onSelected =
                      [this](const QString& name) {
                          // A picked suggestion clears the typed text before the name is added.
                          m_input.clear();
                          add(name);
                      },
                  .onHighlight = [this](const QString& name) { m_highlighted = name; },
              },
              /*selectFirstByEnterHotkey=*/false) {}

void TagInputController::attach(EditedCardController* card) {
    m_card = card;
}

// All tag additions pass through here: submit, selection and focus loss.
void TagInputController::add(const QString& name) {
    if (m_card) {
        m_card->addTag(name);
    }
}

void TagInputController::setFocused(bool focused) {
    if (m_focused == focused) {
        return;
    }
    m_focused = focused;
    emit focusedChanged();
    // Only a focus loss with text adds it. The text is not cleared, so regaining and losing the
    // focus calls add with it again.
    if (!focused && !m_input.text().isEmpty()) {
        add(m_input.text());
    }
}

void TagInputController::setText(const QString& text) {
    m_input.setText(text);
    emit textChanged();
    emit optionsChanged();
}

void TagInputController::moveDown() {
    m_input.moveDown();
    emit optionsChanged();
}

void TagInputController::moveUp() {
    m_input.moveUp();
    emit optionsChanged();
}

void TagInputController::enter() {
    // Enter may add a tag and clear the text, so both signals follow.
    m_input.enter();
    emit textChanged();
    emit optionsChanged();
}

void TagInputController::choose(int index) {
    m_input.choose(index);
    emit textChanged();
    emit optionsChanged();
}

void TagInputController::removeTag(const QString& name) {
    if (m_card) {
        m_card->removeTag(name);
    }
}
