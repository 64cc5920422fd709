#include "browse/HomeController.h"

#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/StoreError.h"

#include <QDebug>
#include <QTimer>

HomeController::HomeController(QObject* parent) : QObject(parent) {
    auto& registry = ServiceRegistry::instance();
    registry.putUnowned(*this);
    registry.putUnowned(static_cast<CardCollection&>(*this));
    if (registry.has<MetaCardRepository>()) {
        try {
            m_subscription = registry.find<MetaCardRepository>()->watchListAllMetaCards(
                [this](QList<MetaCard> cards) { setMetaCards(cards); });
        } catch (const StoreError& error) {
            // An unreadable database file: the app stays up with no cards and says why; the
            // file itself is left as it is.
            const QString message = QString::fromUtf8(error.what());
            qWarning().noquote() << "Cannot read the cards:" << message;
            QTimer::singleShot(0, this, [this, message] { emit readFailed(message); });
        }
    }
}

HomeController::~HomeController() {
    m_subscription.cancel();
    auto& registry = ServiceRegistry::instance();
    if (registry.has<HomeController>() && registry.find<HomeController>().get() == this) {
        registry.remove<HomeController>();
        registry.remove<CardCollection>();
    }
}

void HomeController::setMetaCards(const QList<MetaCard>& cards) {
    m_metaCards = cards;
    // The map shares the list and indexes it by position: no card is copied.
    m_metaCardsMap = MetaCardMap(cards);
    m_model.setCards(cards);
    emit metaCardsChanged();
}
