#pragma once

#include "browse/CardColumnsModel.h"
#include "model/MetaCard.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>

// The card map ("/card_map"): columns that grow to the right, starting from the card's parents,
// the card with its siblings, and its children; tapping a card keeps the columns up to its own
// and opens one with its children. The columns follow the collection of all cards: each is read
// again from what it stands for (the first columns from the card, the others from the card
// tapped to open them).
class CardMapController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route /card_map")
    Q_PROPERTY(CardColumnsModel* columns READ columns CONSTANT)
    Q_PROPERTY(QString cardId READ cardId CONSTANT)
    // For each column, the card whose children the next column shows ("" when none does).
    Q_PROPERTY(QStringList openedIds READ openedIds NOTIFY columnsChanged)
public:
    explicit CardMapController(MetaCard metaCard, QObject* parent = nullptr);

    CardColumnsModel* columns() { return &m_columns; }
    QString cardId() const { return m_metaCard.id; }
    QList<QList<MetaCard>> cardsGroup() const { return m_cardsGroup; }

    QStringList openedIds() const;

    Q_INVOKABLE void onTapCard(int columnIndex, const QString& cardId);

signals:
    void columnsChanged();

private:
    void refresh();
    void showColumns();

    MetaCard m_metaCard;
    QList<QList<MetaCard>> m_cardsGroup;
    int m_initialColumns = 0;  // columns still shown from the first ones
    int m_initialShape = 0;    // how many first columns the card gives (2 or 3)
    QStringList m_tapped;      // the card that opened each column after the first ones
    CardColumnsModel m_columns;
    QTimer m_collectionTimer;
};
