#include "browse/HomeController.h"

#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/StoreError.h"

#include <QDebug>
#include <QTimer>

HomeController::HomeController(QObject* parent) : QObject(parent) {
    m_model.showList(&m_metaCards.cards());
    connect(&m_model, &CardListModel::listChanged, this, &HomeController::onListChanged);
    auto& registry = ServiceRegistry::instance();
    registry.putUnowned(*this);
    registry.putUnowned(static_cast<CardCollection&>(*this));
    if (registry.has<MetaCardRepository>()) {
        try {
            m_keeper = registry.find<MetaCardRepository>()->keepAllMetaCards(
                m_metaCards, m_model, {.firstCards = kFirstScreenful, .holdTheRest = true});
            if (!m_complete) {
                // The window asks for the rest once it shows the first cards; without a window
                // (or when it takes long) the rest is read anyway.
                QTimer::singleShot(kRestAtTheLatest, this, &HomeController::readTheRest);
            }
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
    m_keeper.reset();
    auto& registry = ServiceRegistry::instance();
    if (registry.has<HomeController>() && registry.find<HomeController>().get() == this) {
        registry.remove<HomeController>();
        registry.remove<CardCollection>();
    }
}

void HomeController::readTheRest() {
    if (m_keeper) {
        m_keeper->readTheRest();
    }
}

void HomeController::waitUntilComplete() {
    if (m_keeper) {
        m_keeper->finishReadingTheRest();
    }
}

void HomeController::setMetaCards(const QList<MetaCard>& cards) {
    m_model.aboutToReplaceAll(cards);
    m_metaCards = MetaCardMap(cards);
    m_model.replacedAll();
    m_model.finished(true);
}

void HomeController::onListChanged(bool complete) {
    const bool completed = complete != m_complete;
    m_complete = complete;
    emit metaCardsChanged();
    if (completed) {
        emit completeChanged();
    }
}
