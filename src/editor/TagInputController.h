#pragma once

#include "editor/RelationInput.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class EditedCardController;

// The tags row of the edit screen: its text field (reported to the edited card as the tag being
// typed), the known tags suggested for it, the keyboard highlight, and enter, which adds the
// highlighted tag or else the typed name.
class TagInputController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY optionsChanged)
    Q_PROPERTY(int highlight READ highlight NOTIFY optionsChanged)
    Q_PROPERTY(QString highlighted READ highlighted NOTIFY optionsChanged)
public:
    explicit TagInputController(QObject* parent = nullptr);

    // The edited card whose tags this row shows and changes.
    void attach(EditedCardController* card);

    QString text() const { return m_input.text(); }
    bool focused() const { return m_focused; }
    // Losing the focus with text in the field adds that text as a tag (the text stays).
    void setFocused(bool focused);
    QStringList options() const { return m_input.options(); }
    int highlight() const { return m_input.highlight(); }
    QString highlighted() const { return m_highlighted; }

    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void moveUp();
    Q_INVOKABLE void enter();
    Q_INVOKABLE void choose(int index);
    // A chip's remove control or a tap on the chip.
    Q_INVOKABLE void removeTag(const QString& name);

signals:
    void textChanged();
    void focusedChanged();
    void optionsChanged();

private:
    void add(const QString& name);

    QPointer<EditedCardController> m_card;
    RelationInput<QString> m_input;
    bool m_focused = false;
    QString m_highlighted;
};
