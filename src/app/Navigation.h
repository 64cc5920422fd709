#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QStringList>

class QQmlEngine;
class QJSEngine;

// The navigation calls screens make, by card id: they read the cards they pass on from the
// store and push the named route through the Router.
class Navigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Navigation* instance();
    static Navigation* create(QQmlEngine*, QJSEngine*);

    // "/edit_card": a new card (no `cardId`) whose parents are the cards `fromIds`, or the card
    // `cardId`. `onResult` gets true when the editor saved. False when a card is not found.
    Q_INVOKABLE bool toEditCardScreen(const QStringList& fromIds = {}, const QString& cardId = {},
                                      bool toEditedCardView = false,
                                      const QJSValue& onResult = QJSValue());
    // "/cloud_sync": the cloud backup screen.
    Q_INVOKABLE bool toCloudSyncScreen();

    // "/stats", unless it is the current screen already.
    Q_INVOKABLE bool toStatsScreen();
    // "/trash", unless it is the current screen already.
    Q_INVOKABLE bool toTrashScreen();
    // "/card_view" for the card `cardId` (pushed even over another card view); with
    // `offAndToNamed` in place of the current screen. A card that does not exist opens a view
    // that says so.
    Q_INVOKABLE bool toCardViewScreen(const QString& cardId, const QString& heroPrefix = {},
                                      bool offAndToNamed = false);
    // The card view of the card with exactly this title; "Card not found" when none has it.
    Q_INVOKABLE bool toCardViewScreenByTitle(const QString& title, const QString& heroPrefix = {});
    // "/card_children" and "/card_map" for the card `cardId`; "Card not found" when it is gone.
    Q_INVOKABLE bool toCardChildrenScreen(const QString& cardId);
    Q_INVOKABLE bool toCardMapScreen(const QString& cardId);
    // "/cards_of_tag" for the tag of that name.
    Q_INVOKABLE bool toCardsOfTagScreen(const QString& tagName);

    // "/search", opening with `query` (none: an empty bar). `onResult` runs when it closes.
    Q_INVOKABLE bool toSearchScreen(const QString& query = {},
                                    const QJSValue& onResult = QJSValue());

private:
    Navigation() = default;
};
