#pragma once

#include "browse/CardListSorterController.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

// The cards of a tag ("/cards_of_tag"): every card that carries the tag, in the order of the
// collection of all cards until the user picks a sort mode, following the collection.
class CardsOfTagController : public CardListSorterController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route /cards_of_tag")
    Q_PROPERTY(QString tagName READ tagName CONSTANT)
public:
    explicit CardsOfTagController(QString tagName, QObject* parent = nullptr);

    QString tagName() const { return m_tagName; }

    // Copies the tag's link and says so; nothing when no tag has the name any more.
    Q_INVOKABLE bool copyUrl();

protected:
    QList<MetaCard> loadCards() override;

private:
    QString m_tagName;
};
