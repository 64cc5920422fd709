/*
 * Tracks one stored card by id and shows it with its sidebar of neighbours. The constructor
 * subscribes to the card, and each delivery goes through deliver, which marks it found, rebuilds
 * the sidebar and emits metaCardChanged. A deleted card is caught separately: each change of the
 * home collection restarts a timer whose timeout runs collectionChanged, which checks the
 * in-memory collection and then the store before showing the card as missing. The copy methods all
 * end in copy. deleteCard writes the trash, the deletion and the removal from projects in one
 * transaction, then detaches the timer.
 */
#include "browse/CardViewController.h"

#include "browse/CardInfo.h"
#include "browse/HomeController.h"
#include "browse/SidebarCards.h"
#include "model/CardCollection.h"
#include "model/GlobalState.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/TrashRepository.h"
#include "theme/DisplaySettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

CardViewController::CardViewController(CardViewScreenArguments arguments, QObject* parent)
    : QObject(parent),
      m_cardId(arguments.metaCard.id),
      m_heroPrefix(std::move(arguments.heroPrefix)),
      // An empty card (with the id asked for) until the store delivers it.
      m_metaCard(MetaCard{.id = arguments.metaCard.id}) {
    auto& registry = ServiceRegistry::instance();
    if (registry.has<MetaCardRepository>()) {
        try {
            // The callback captures this; the destructor cancels the subscription so it is not
            // called afterwards.
            m_watch = registry.find<MetaCardRepository>()->watchRetrieveMetaCardById(
                m_cardId, [this](MetaCard card) { deliver(std::move(card)); });
        } catch (const std::exception& error) {
            logger.error(QStringLiteral("card view cannot read the card"),
                         {{QStringLiteral("id"), m_cardId},
                          {QStringLiteral("error"), QString::fromUtf8(error.what())}});
        }
    }
    // m_found is true here only if the callback already ran inside watchRetrieveMetaCardById; an
    // absent repository or a throw leaves it false, so the card is reported missing.
    if (!m_found) {
        // The watch delivers nothing while no row has the id.
        m_missing = true;
        logger.info(QStringLiteral("card view of a card that does not exist"),
                    {{QStringLiteral("id"), m_cardId}});
        UserMessages::instance()->showError(Messages::t("Card not found"));
    }

    // A zero-interval single shot: several metaCardsChanged signals in one pass of the event loop
    // restart the same timer, so collectionChanged runs once, after the list has settled.
    m_collectionTimer.setSingleShot(true);
    m_collectionTimer.setInterval(0);
    connect(&m_collectionTimer, &QTimer::timeout, this, &CardViewController::collectionChanged);
    if (registry.has<HomeController>()) {
        connect(registry.find<HomeController>().get(), &HomeController::metaCardsChanged,
                &m_collectionTimer, qOverload<>(&QTimer::start));
    }
    if (registry.has<PreferenceStore>()) {
        connect(registry.find<PreferenceStore>().get(), &PreferenceStore::valueChanged, this,
                [this](const QString& key) {
                    // Only the display-lines key matters here; other preference changes are
                    // ignored.
                    if (key == QLatin1String(DisplaySettings::kCardDisplayLinesKey)) {
                        emit sidebarLinesChanged();
                    }
                });
    }
}

int CardViewController::sidebarLines() const {
    auto& registry = ServiceRegistry::instance();
    if (!registry.has<PreferenceStore>()) {
        return 1;
    }
    const std::optional<qint64> lines = registry.find<PreferenceStore>()->getInt(
        QLatin1String(DisplaySettings::kCardDisplayLinesKey));
    // Absent, zero or negative gives 1; 5 gives 5; 20000 is capped at 9999.
    return lines && *lines > 0 ? int(std::min<qint64>(*lines, 9999)) : 1;
}

CardViewController::~CardViewController() {
    m_watch.cancel();
}

// Each delivery clears missing, so a card restored from the trash is shown again.
void CardViewController::deliver(MetaCard card) {
    m_metaCard = std::move(card);
    m_found = true;
    m_missing = false;
    updateSidebar();
    emit metaCardChanged();
}

void CardViewController::collectionChanged() {
    // The watch of one card says nothing when its row goes: the collection tells.
    auto& registry = ServiceRegistry::instance();
    // The in-memory map may hold only the first cards while the rest is still being read, so a
    // card absent from it is checked against the store before it counts as gone.
    if (m_found && registry.has<CardCollection>() &&
        !GlobalState::metaCardsMap().contains(m_cardId)) {
        const bool stillStored =
            registry.has<MetaCardRepository>() &&
            registry.find<MetaCardRepository>()->retrieveMetaCardById(m_cardId);
        if (!stillStored) {
            m_found = false;
            m_missing = true;
            // A missing card has no neighbours to show.
            m_sidebar.setCards({});
            emit metaCardChanged();
            return;
        }
    }
    // Neighbours' titles and bodies come from the collection.
    if (m_found) {
        updateSidebar();
    }
}

void CardViewController::updateSidebar() {
    // Neighbours are chosen from the whole in-memory map, so titles and bodies there must already
    // be current.
    m_sidebar.setCards(SidebarCards::getCardsOfSideBar(m_metaCard, GlobalState::metaCardsMap()));
}

QVariantList CardViewController::infoLines() const {
    QVariantList lines;
    for (const CardInfo::Line& line : CardInfo::lines(m_metaCard)) {
        lines.append(QVariantMap{{QStringLiteral("label"), line.label},
                                 {QStringLiteral("value"), line.value}});
    }
    return lines;
}

void CardViewController::copy(const QString& text) {
    // The confirmation is shown even when there is no clipboard to write to.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
    UserMessages::instance()->showInfo(Messages::t("Copy successfully"));
}

void CardViewController::copyCard() {
    copy(CardInfo::markdown(m_metaCard));
}

void CardViewController::copyTitle() {
    copy(m_metaCard.title);
}

void CardViewController::copyContent() {
    copy(m_metaCard.content.toString());
}

void CardViewController::copyUrl() {
    copy(CardInfo::cardUrl(m_cardId));
}

bool CardViewController::checkDeletable() {
    if (!m_found) {
        return false;
    }
    // Cards that refer to this one would be left pointing to a card that no longer exists.
    if (!m_metaCard.referenced.isEmpty()) {
        UserMessages::instance()->showError(
            Messages::t("Delete failed, please remove the reference to the card from other cards "
                        "first"));
        return false;
    }
    return true;
}

bool CardViewController::deleteCard() {
    // m_deleted makes a second call return false instead of trashing the card twice.
    if (!m_found || m_deleted) {
        return false;
    }
    auto& registry = ServiceRegistry::instance();
    // The same copy goes to the trash and to the log.
    const MetaCard card = m_metaCard;
    try {
        // The three writes are committed together; a throw from any of them is logged and reported
        // as false.
        registry.find<MyDatabase>()->transaction([&] {
            registry.find<TrashRepository>()->createDeletedMetaCard(card);
            registry.find<MetaCardRepository>()->deleteMetaCardById(card.id);
            registry.find<ProjectRepository>()->deleteMetaCardFromProjects(card.id);
        });
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("delete failed"),
                     {{QStringLiteral("id"), card.id},
                      {QStringLiteral("error"), QString::fromUtf8(error.what())}});
        return false;
    }
    m_deleted = true;
    // The view is leaving: it shows no "not found" state on its way out.
    m_collectionTimer.stop();
    // Later metaCardsChanged signals still restart the timer, but its timeout no longer reaches
    // collectionChanged.
    disconnect(&m_collectionTimer, nullptr, this, nullptr);
    return true;
}
