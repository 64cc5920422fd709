/*
 * Holds the watches of one database and runs them again in batches. notify marks tables as pending
 * and merges card changes into the by-card watches. schedule queues a single flush on the event
 * loop, and flush runs every live watch that reads a changed table. The hub and the Subscriptions
 * share each entry; an entry that is no longer alive is skipped, and the next flush drops it. A
 * hold defers flushes until resume.
 */
#include "store/WatchHub.h"

#include "shell/Logger.h"

#include <QMetaObject>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <utility>

Subscription WatchHub::add(Tables tables, std::function<void()> run) {
    auto entry = std::make_shared<detail::WatchEntry>();
    entry->tables = tables;
    entry->run = std::move(run);
    m_entries.push_back(entry);
    return Subscription(std::move(entry));
}

Subscription WatchHub::addByCard(Tables tables, std::function<void(CardChanges)> run) {
    // The changes live in a shared buffer: notify merges into it, and each run takes its contents
    // and leaves it empty, so a run sees only what came since the previous one.
    auto changes = std::make_shared<CardChanges>();
    Subscription subscription = add(
        tables, [changes, run = std::move(run)] { run(std::exchange(*changes, CardChanges())); });
    // Set after add so that notify finds the buffer through the entry.
    subscription.entry()->cardChanges = std::move(changes);
    return subscription;
}

void WatchHub::runNow(Subscription& subscription) {
    // Held here: the sink may drop the subscription while it runs.
    const std::shared_ptr<detail::WatchEntry> entry = subscription.entry();
    if (!entry || !entry->alive) {
        return;
    }
    try {
        entry->run();
    } catch (...) {
        // A watch whose first run failed is stopped before the error is raised, so later flushes
        // do not run it again.
        subscription.cancel();
        throw;
    }
}

void WatchHub::notify(Tables tables, const CardChanges& changes) {
    // An empty set of tables schedules nothing.
    if (!tables) {
        return;
    }
    for (const auto& entry : m_entries) {
        if (entry->alive && entry->cardChanges && (entry->tables & tables)) {
            // Merged here and not at the flush, so the changes from several writes in one turn
            // reach the watch together.
            entry->cardChanges->merge(changes);
        }
    }
    m_pending |= tables;
    schedule();
}

void WatchHub::schedule() {
    // Only one flush is queued at a time; later notices only add to m_pending.
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(
        &m_context, [this] { flush(); }, Qt::QueuedConnection);
}

void WatchHub::resume() {
    if (m_pending) {
        schedule();
    }
}

void WatchHub::flush() {
    m_scheduled = false;
    // Returning leaves m_pending untouched, so resume can schedule it when the hold ends.
    if (m_held && m_held()) {
        return;  // resumed when the hold ends
    }
    const Tables changed = m_pending;
    m_pending = {};
    // Dead entries are dropped even when no table changed.
    std::erase_if(m_entries, [](const auto& entry) { return !entry->alive; });
    if (!changed) {
        return;
    }
    // Watches started or stopped by a re-run take effect at once; new ones are not in this
    // round (they just produced a fresh result).
    const auto snapshot = m_entries;
    for (const auto& entry : snapshot) {
        if (!entry->alive || !(entry->tables & changed)) {
            continue;
        }
        try {
            entry->run();
        } catch (const std::exception& error) {
            qWarning("Watched query failed: %s", error.what());
            logger.error(QStringLiteral("watched query failed"),
                         {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
        }
    }
}

int WatchHub::liveCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto& entry) { return entry->alive; }));
}
