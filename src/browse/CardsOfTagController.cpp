/*
 * Lists the cards that carry one tag name, letting the card repository filter the in-memory
 * collection, and copies the tag's link, looked up by name each time it is copied.
 */
#include "browse/CardsOfTagController.h"

#include "browse/CardInfo.h"
#include "model/GlobalState.h"
#include "shell/Messages.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/MetaCardRepository.h"

#include <QClipboard>
#include <QGuiApplication>

CardsOfTagController::CardsOfTagController(QString tagName, QObject* parent)
    : CardListSorterController(parent), m_tagName(std::move(tagName)) {
    start();
}

QList<MetaCard> CardsOfTagController::loadCards() {
    auto& registry = ServiceRegistry::instance();
    // Without a repository the list is empty.
    if (!registry.has<MetaCardRepository>()) {
        return {};
    }
    return registry.find<MetaCardRepository>()->listMetaCardsByTag(m_tagName,
                                                                   GlobalState::metaCards());
}

bool CardsOfTagController::copyUrl() {
    auto& registry = ServiceRegistry::instance();
    if (!registry.has<MetaCardRepository>()) {
        return false;
    }
    // Looking the id up on each copy means a tag that no longer has this name gives false, with
    // nothing copied or shown.
    const std::optional<QString> id =
        registry.find<MetaCardRepository>()->retrieveTagIdByName(m_tagName);
    if (!id) {
        return false;
    }
    QGuiApplication::clipboard()->setText(CardInfo::tagUrl(*id));
    UserMessages::instance()->showInfo(Messages::t("Copy successfully"));
    return true;
}
