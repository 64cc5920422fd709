/*
 * Registers four browsing routes with the Router, each pairing a path with a QML screen and a
 * factory that builds the screen's controller from the route's QVariant argument. The card view,
 * children and map factories accept either a MetaCard or CardViewScreenArguments, resolved through
 * cardOf. The tag route reads its argument as a string. Each factory returns a newly allocated
 * controller.
 */
#include "browse/BrowseRoutes.h"

#include "browse/CardChildrenController.h"
#include "browse/CardMapController.h"
#include "browse/CardViewController.h"
#include "browse/CardViewScreenArguments.h"
#include "browse/CardsOfTagController.h"
#include "shell/Router.h"

#include <QUrl>

namespace {

// The card a route argument names: a card, or card view arguments; an empty card otherwise.
MetaCard cardOf(const QVariant& argument) {
    // A MetaCard is tried first, then the card inside view arguments; any other value, an invalid
    // QVariant included, yields a card whose id is empty.
    if (argument.canConvert<MetaCard>()) {
        return argument.value<MetaCard>();
    }
    if (argument.canConvert<CardViewScreenArguments>()) {
        return argument.value<CardViewScreenArguments>().metaCard;
    }
    return MetaCard{.id = QString()};
}

}  // namespace

void registerBrowseRoutes() {
    Router::registerRoute(QStringLiteral("/card_view"),
                          QUrl(QStringLiteral("qrc:/Cardloom/browse/CardViewScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              CardViewScreenArguments arguments;
                              // View arguments are passed on whole, keeping their other fields; a
                              // bare MetaCard is wrapped in arguments left at their defaults.
                              if (argument.canConvert<CardViewScreenArguments>()) {
                                  arguments = argument.value<CardViewScreenArguments>();
                              } else {
                                  arguments.metaCard = cardOf(argument);
                              }
                              return new CardViewController(std::move(arguments));
                          });
    Router::registerRoute(QStringLiteral("/card_children"),
                          QUrl(QStringLiteral("qrc:/Cardloom/browse/CardChildrenScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              // Only the card is used, so view arguments given here lose every
                              // field but metaCard.
                              return new CardChildrenController(cardOf(argument));
                          });
    Router::registerRoute(QStringLiteral("/card_map"),
                          QUrl(QStringLiteral("qrc:/Cardloom/browse/CardMapScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              return new CardMapController(cardOf(argument));
                          });
    // The argument is the tag's name.
    Router::registerRoute(QStringLiteral("/cards_of_tag"),
                          QUrl(QStringLiteral("qrc:/Cardloom/browse/CardsOfTagScreen.qml")),
                          [](const QVariant& argument) -> QObject* {
                              // QVariant::toString gives an empty string for a value it cannot
                              // convert, so such an argument yields an empty tag name.
                              return new CardsOfTagController(argument.toString());
                          });
}
