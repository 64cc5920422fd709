/*
 * Holds the application's list of all cards. The constructor points the model at that list,
 * registers itself as the collection and has the repository fill it, first a screenful and then
 * the rest. Every list change reaches onListChanged, which emits metaCardsChanged and, when
 * completeness flips, completeChanged. A failed read leaves the list empty and records either the
 * unreadable file's path or the error text, which storeNotice turns into home's message.
 */
#include "browse/HomeController.h"

#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/StoreError.h"
#include "store/UnreadableDatabase.h"
#include "theme/LanguageService.h"

#include <QDebug>
#include <QTimer>

HomeController::HomeController(QObject* parent) : QObject(parent) {
    m_model.showList(&m_metaCards.cards());
    connect(&m_model, &CardListModel::listChanged, this, &HomeController::onListChanged);
    auto& registry = ServiceRegistry::instance();
    registry.putUnowned(*this);
    // Registered under both types, so a lookup of CardCollection finds this object; the destructor
    // removes both.
    registry.putUnowned(static_cast<CardCollection&>(*this));
    if (registry.has<MetaCardRepository>()) {
        try {
            m_keeper = registry.find<MetaCardRepository>()->keepAllMetaCards(
                m_metaCards, m_listeners, {.firstCards = kFirstScreenful, .holdTheRest = true});
            if (!m_complete) {
                // The window asks for the rest once it shows the first cards; without a window
                // (or when it takes long) the rest is read anyway.
                QTimer::singleShot(kRestAtTheLatest, this, &HomeController::readTheRest);
            }
        } catch (const StoreError& error) {
            // The app stays up with no cards and says why, for as long as it runs; the file
            // itself is left as it is.
            qWarning().noquote() << "Cannot read the cards:" << error.message();
            if (UnreadableDatabase::matches(error)) {
                // The open connection's path is reported when there is one, otherwise the default
                // file path.
                m_unreadablePath = registry.has<MyDatabase>()
                                       ? registry.find<MyDatabase>()->connection().path()
                                       : MyDatabase::defaultFilePath();
            } else {
                m_readFailure = error.message();
            }
        }
    }
    connect(LanguageService::instance(), &LanguageService::languageChanged, this,
            &HomeController::storeNoticeChanged);
}

QString HomeController::storeNotice() const {
    if (!m_unreadablePath.isEmpty()) {
        return UnreadableDatabase::message(m_unreadablePath);
    }
    return m_readFailure;
}

HomeController::~HomeController() {
    // The keeper stops first, so nothing changes the list while the members go.
    m_keeper.reset();
    auto& registry = ServiceRegistry::instance();
    // Only the registered instance unregisters, so a second controller leaves another's entries in
    // place.
    if (registry.has<HomeController>() && registry.find<HomeController>().get() == this) {
        registry.remove<HomeController>();
        registry.remove<CardCollection>();
    }
}

void HomeController::readTheRest() {
    // Read before m_restAskedFor is set, so firstFramePassed is emitted only on the first call;
    // the fallback timer calling again later emits nothing.
    const bool passed = !pastFirstFrame();
    m_restAskedFor = true;
    if (m_keeper) {
        m_keeper->readTheRest();
    }
    if (passed) {
        emit firstFramePassed();
    }
}

void HomeController::waitUntilComplete() {
    if (m_keeper) {
        m_keeper->finishReadingTheRest();
    }
}

void HomeController::setMetaCards(const QList<MetaCard>& cards) {
    // Listeners are told before and after the swap, then told the list is complete.
    m_listeners.aboutToReplaceAll(cards);
    m_metaCards = MetaCardMap(cards);
    m_listeners.replacedAll();
    m_listeners.finished(true);
}

void HomeController::onListChanged(bool complete) {
    // From incomplete to complete, both signals are emitted; a further complete change emits only
    // metaCardsChanged.
    const bool completed = complete != m_complete;
    m_complete = complete;
    emit metaCardsChanged();
    if (completed) {
        emit completeChanged();
    }
}
