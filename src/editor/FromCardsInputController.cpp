/*
 * Drives the parents row. RelationInput holds the field text, the options and the highlight; each
 * view action is forwarded to it, then the matching notify signals are emitted. Suggestions come
 * from the repository's fuzzy title search with the attached card and its current parents
 * excluded. A selection empties the field and adds the card as a parent of the attached card.
 */
#include "editor/FromCardsInputController.h"

#include "editor/EditedCardController.h"
#include "store/MetaCardRepository.h"

FromCardsInputController::FromCardsInputController(MetaCardRepository& repository, QObject* parent)
    : QObject(parent),
      m_repository(repository),
      m_input({
                  .suggestions = [this](const QString& text) { return suggestions(text); },
                  .onChanged = {},
                  .onSubmitted = {},
                  .onSelected =
                      [this](const MetaCard& card) {
                          // Adding a parent makes a fresh row: the field starts empty again.
                          m_input.clear();
                          // m_card is a QPointer, so before attach, or after the edited card
                          // controller is destroyed, a selection only empties the field.
                          if (m_card) {
                              m_card->addFrom(card);
                          }
                      },
                  .onHighlight = [this](const MetaCard& card) { m_highlighted = card; },
              },
              /*selectFirstByEnterHotkey=*/true) {}

void FromCardsInputController::attach(EditedCardController* card) {
    m_card = card;
}

void FromCardsInputController::setFocused(bool focused) {
    if (m_focused != focused) {
        m_focused = focused;
        emit focusedChanged();
    }
}

QStringList FromCardsInputController::optionTitles() const {
    QStringList titles;
    for (const MetaCard& card : m_input.options()) {
        titles.append(card.title);
    }
    return titles;
}

QList<MetaCard> FromCardsInputController::suggestions(const QString& text) const {
    QStringList excludeIds;
    if (m_card) {
        excludeIds = m_card->fromIds();
        // For example, a card c with parents a and b excludes [c, a, b].
        excludeIds.prepend(m_card->cardId());
    }
    return m_repository.listMetaCardsByFuzzyName(text, excludeIds);
}

void FromCardsInputController::setText(const QString& text) {
    m_input.setText(text);
    // Suggestions are fetched again on every call, even when the text is unchanged.
    emit textChanged();
    emit optionsChanged();
}

void FromCardsInputController::moveDown() {
    m_input.moveDown();
    emit optionsChanged();
}

void FromCardsInputController::moveUp() {
    m_input.moveUp();
    emit optionsChanged();
}

void FromCardsInputController::enter() {
    m_input.enter();
    // A selection made by enter empties the field, so the text can change here too.
    emit textChanged();
    emit optionsChanged();
}

void FromCardsInputController::choose(int index) {
    m_input.choose(index);
    emit optionsChanged();
}

void FromCardsInputController::removeParent(const QString& id) {
    if (m_card) {
        m_card->removeFromById(id);
    }
}
