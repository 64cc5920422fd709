#pragma once

#include "editor/RelationInput.h"
#include "model/MetaCard.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class EditedCardController;
class MetaCardRepository;

// The parents row of the edit screen: its text field, the cards suggested for the text (never
// the edited card itself nor a current parent), the keyboard highlight, and enter, which takes
// the first suggestion when none is highlighted.
class FromCardsInputController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QStringList optionTitles READ optionTitles NOTIFY optionsChanged)
    Q_PROPERTY(int highlight READ highlight NOTIFY optionsChanged)
    Q_PROPERTY(QString highlightedTitle READ highlightedTitle NOTIFY optionsChanged)
public:
    static constexpr int kMaxSuggestions = 20;

    explicit FromCardsInputController(MetaCardRepository& repository, QObject* parent = nullptr);

    // The edited card whose parents this row shows and changes.
    void attach(EditedCardController* card);

    QString text() const { return m_input.text(); }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    const QList<MetaCard>& options() const { return m_input.options(); }
    QStringList optionTitles() const;
    int highlight() const { return m_input.highlight(); }
    const MetaCard& highlighted() const { return m_highlighted; }
    QString highlightedTitle() const { return m_highlighted.title; }

    // The cards suggested for a text: titles containing it, the edited card and its parents left
    // out, at most 20, most recently updated first.
    QList<MetaCard> suggestions(const QString& text) const;

    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void moveUp();
    Q_INVOKABLE void enter();
    Q_INVOKABLE void choose(int index);
    // A chip's remove control or a tap on the chip.
    Q_INVOKABLE void removeParent(const QString& id);

signals:
    void textChanged();
    void focusedChanged();
    void optionsChanged();

private:
    MetaCardRepository& m_repository;
    QPointer<EditedCardController> m_card;
    RelationInput<MetaCard> m_input;
    bool m_focused = false;
    MetaCard m_highlighted;
};
