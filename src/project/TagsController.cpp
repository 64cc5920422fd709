/*
 * A list model of the tags for the tags tab, also registered as the process's TagCollection. Tag
 * rows come from a repository watch started only after the home page's first frame. Each delivery
 * stores the rows and counts cards, from the home page's per-name counts when it has them and from
 * the store otherwise. reload passes the counted tags and the pin list through TagOrder::arrange,
 * then either updates the rows in place or resets the model. Pins live in ConfigService: toggles
 * and drag reorders write there, and the list follows through the configuration counter's signal.
 */
#include "project/TagsController.h"

#include "browse/HomeController.h"
#include "shell/Logger.h"
#include "shell/ServiceRegistry.h"
#include "store/ConfigService.h"
#include "store/MetaCardRepository.h"

#include <algorithm>
#include <exception>

TagsController::TagsController(QObject* parent) : QAbstractListModel(parent) {
    auto& registry = ServiceRegistry::instance();
    // Registered without ownership; the destructor removes the entry only while it still points to
    // this instance, so a newer controller's registration survives.
    registry.putUnowned(static_cast<TagCollection&>(*this));

    m_collectionTimer.setSingleShot(true);
    m_collectionTimer.setInterval(0);
    // A tick recounts once the watch runs and otherwise retries starting it, so a collection
    // change after a failed read tries again.
    connect(&m_collectionTimer, &QTimer::timeout, this, [this] {
        if (m_watch.isActive()) {
            countCards();
        } else {
            watchTags();  // the tags could not be read before
        }
    });
    if (registry.has<HomeController>()) {
        m_home = registry.find<HomeController>().get();
        connect(m_home, &HomeController::metaCardsChanged, &m_collectionTimer,
                qOverload<>(&QTimer::start));
        // Starts the watch that watchTags put off until the first frame.
        connect(m_home, &HomeController::firstFramePassed, this, &TagsController::watchTags);
    }
    // A settings change can alter pins; reload re-arranges the tags already counted, with no new
    // read of the tags.
    connect(&ConfigService::watch(), &ChangeCounter::valueChanged, this, [this] {
        readPins();
        reload();
    });

    readPins();
    watchTags();
}

void TagsController::readPins() {
    try {
        // On failure m_pinnedTagIds keeps its previous value.
        m_pinnedTagIds = ConfigService::pinnedTags();
    } catch (const std::exception& error) {
        // An unreadable database: no pins (the home page says what is wrong).
        logger.error(QStringLiteral("cannot read the pinned tags"),
                     {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

TagsController::~TagsController() {
    // Cancelled before the members are destroyed, since the watch callback captures this.
    m_watch.cancel();
    auto& registry = ServiceRegistry::instance();
    if (registry.has<TagCollection>() && registry.find<TagCollection>().get() == this) {
        registry.remove<TagCollection>();
    }
}

void TagsController::watchTags() {
    auto& registry = ServiceRegistry::instance();
    // The checks let the constructor, the first-frame signal and the timer all call this while at
    // most one watch is started.
    if (!registry.has<MetaCardRepository>() || m_watch.isActive()) {
        return;
    }
    if (m_home && !m_home->pastFirstFrame()) {
        // Made with the home page at the start: counting every tag's cards reads all tag links
        // (three million at a million cards) and would hold back the first frame. The tags are
        // read once the first cards are on screen.
        return;
    }
    try {
        m_watch = registry.find<MetaCardRepository>()->watchListTags([this](QList<Tag> tags) {
            // Each delivery replaces the rows; m_rowsRead tells countCards that rows exist.
            m_rows = std::move(tags);
            m_rowsRead = true;
            countCards();
        });
    } catch (const std::exception& error) {
        // An unreadable database: no tags (the home page says what is wrong).
        logger.error(QStringLiteral("cannot read the tags"),
                     {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

void TagsController::countCards() {
    // Collection changes before the first delivery have nothing to count.
    if (!m_rowsRead) {
        return;
    }
    // Counts go into a copy, so m_rows keeps the store's count-less rows for the next count.
    QList<Tag> tags = m_rows;
    // The home page keys its counts by tag name, the store by tag id; a missing entry counts 0,
    // and arrange then leaves that tag out.
    if (const QHash<QString, qint64>* byName = m_home ? m_home->tagCardCounts() : nullptr) {
        for (Tag& tag : tags) {
            tag.count = byName->value(tag.name, 0);
        }
    } else {
        try {
            // Only the first cards are read yet (or there is no home page): the store counts.
            const QHash<QString, qint64> byId =
                ServiceRegistry::instance().find<MetaCardRepository>()->listTagMetaCardCounts();
            for (Tag& tag : tags) {
                tag.count = byId.value(tag.id, 0);
            }
        } catch (const std::exception& error) {
            logger.error(QStringLiteral("cannot count the cards of the tags"),
                         {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
            // On failure the last counted tags and the shown list stay as they were.
            return;
        }
    }
    m_allTags = std::move(tags);
    reload();
}

void TagsController::reload() {
    QList<ListedTag> listed = TagOrder::arrange(m_allTags, m_pinnedTagIds);
    QList<Tag> shown;
    shown.reserve(listed.size());
    for (const ListedTag& entry : listed) {
        shown.append(entry.tag);
    }
    // An identical arrangement emits nothing.
    if (listed == m_listed) {
        return;
    }
    // Compares only ids and pin flags, so a change of names or counts alone keeps the rows.
    const auto sameRows = [&] {
        if (listed.size() != m_listed.size()) {
            return false;
        }
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (listed[i].tag.id != m_listed[i].tag.id || listed[i].pinned != m_listed[i].pinned) {
                return false;
            }
        }
        return true;
    };
    if (sameRows()) {
        // Counts or names changed in place: the view keeps its rows and its place.
        m_listed = std::move(listed);
        m_tags = std::move(shown);
        // Equal sizes with a difference imply at least one row, so index(count() - 1) is valid
        // here.
        emit dataChanged(index(0), index(count() - 1));
        return;
    }
    // Any added, removed, reordered or re-pinned row resets the model; countChanged also stands
    // for pinnedCount.
    beginResetModel();
    m_listed = std::move(listed);
    m_tags = std::move(shown);
    endResetModel();
    emit countChanged();
}

int TagsController::pinnedCount() const {
    int pinned = 0;
    // arrange puts every pinned tag first, so counting up to the first unpinned row gives their
    // number, e.g. pinned, pinned, unpinned gives 2.
    while (pinned < count() && m_listed[pinned].pinned) {
        ++pinned;
    }
    return pinned;
}

int TagsController::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

QVariant TagsController::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const ListedTag& entry = m_listed[index.row()];
    switch (role) {
        case IdRole:
            return entry.tag.id;
        case Qt::DisplayRole:
        case NameRole:
            return entry.tag.name;
        case CountRole:
            return entry.tag.count;
        case PinnedRole:
            return entry.pinned;
        default:
            return {};
    }
}

QHash<int, QByteArray> TagsController::roleNames() const {
    return {
        {IdRole, "tagId"}, {NameRole, "name"}, {CountRole, "cardCount"}, {PinnedRole, "pinned"}};
}

int TagsController::indexOf(const QString& id) const {
    for (int i = 0; i < count(); ++i) {
        if (m_listed[i].tag.id == id) {
            return i;
        }
    }
    return -1;
}

void TagsController::togglePin(const QString& id) {
    // Only listed tags can be toggled; the list itself changes when the configuration counter
    // reports the write, and a failure is only logged.
    const int row = indexOf(id);
    if (row < 0) {
        return;
    }
    try {
        if (m_listed[row].pinned) {
            ConfigService::unpinTag(id);
        } else {
            ConfigService::pinTag(id);
        }
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("pin failed"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

void TagsController::updateNameOfTag(const QString& oldName, const QString& newName) {
    auto& registry = ServiceRegistry::instance();
    if (registry.has<MetaCardRepository>()) {
        // No local change; the rows follow the watch. Exceptions from the repository reach the
        // caller.
        registry.find<MetaCardRepository>()->updateNameOfTagRow(oldName, newName);
    }
}

bool TagsController::moveRow(int from, int to) {
    const int pinned = pinnedCount();
    if (from < 0 || from >= pinned || !m_listed[from].pinned) {
        return false;
    }
    // Example with 3 pinned rows: moveRow(0, 7) clamps to 2, and the destination handed to
    // beginMoveRows is 3, because Qt counts a downward destination before the row is removed.
    to = std::clamp(to, 0, pinned - 1);
    if (to == from) {
        return true;
    }
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Both lists move together; m_tags is the TagCollection view and must keep the model's order.
    m_listed.move(from, to);
    m_tags.move(from, to);
    endMoveRows();
    return true;
}

void TagsController::finishMove(const QString& id) {
    QStringList order;
    // Pinned ids in the order the rows show after the drag.
    for (const ListedTag& entry : m_listed) {
        if (entry.pinned) {
            order.append(entry.tag.id);
        }
    }
    // The stored list may hold ids that are not listed; example: stored [a,x,b] with rows now b,a
    // for dragged b gives [b,x,a], index 0.
    const int index = TagOrder::pinIndexAfterMove(m_pinnedTagIds, order, id);
    if (index < 0) {
        return;
    }
    try {
        // The rows already show the new order; the stored order comes back through the
        // configuration counter.
        ConfigService::reorderTag(id, index);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("reorder failed"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("error"), QString::fromUtf8(error.what())}});
        // reload re-arranges from the unchanged pins, which puts the dragged row back.
        reload();
    }
}
