#pragma once

#include "browse/CardListModel.h"
#include "model/CardCollection.h"
#include "store/Subscription.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// Holds the in-memory list of all cards for the whole application: bound to the card
// repository's watch of every card, with the map by id rebuilt on each change, and the list
// model the home page shows. Registered in the service registry while it lives.
class HomeController : public QObject, public CardCollection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardListModel* cards READ cards CONSTANT)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY metaCardsChanged)
public:
    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    const QList<MetaCard>& metaCards() const override { return m_metaCards; }
    const MetaCardMap& metaCardsMap() const override { return m_metaCardsMap; }

    CardListModel* cards() { return &m_model; }
    int cardCount() const { return static_cast<int>(m_metaCards.size()); }

    void setMetaCards(const QList<MetaCard>& cards);

signals:
    void metaCardsChanged();
    // The cards cannot be read (an unreadable database file): `message` says why. Sent once,
    // just after the controller is made, so that handlers set up with it hear it.
    void readFailed(const QString& message);

private:
    QList<MetaCard> m_metaCards;
    MetaCardMap m_metaCardsMap;
    CardListModel m_model;
    Subscription m_subscription;
};
