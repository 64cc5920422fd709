#pragma once

#include "store/Subscription.h"
#include "store/Tables.h"

#include <QObject>

#include <memory>
#include <vector>

// The watched reads of one database object. A change notice marks tables as changed; on the
// next turn of the event loop every live watch that reads one of them runs again, once, however
// many notices came in that turn. Watches that read again by card also collect what the notices
// said about the cards until they run. While the hub is held (a transaction is open) nothing
// runs; `resume` runs what is pending.
class WatchHub {
public:
    WatchHub() = default;
    WatchHub(const WatchHub&) = delete;
    WatchHub& operator=(const WatchHub&) = delete;

    // Registers a watch; the caller runs it the first time.
    Subscription add(Tables tables, std::function<void()> run);
    // Registers a watch that is handed the card changes announced since its last run (none the
    // first time).
    Subscription addByCard(Tables tables, std::function<void(CardChanges)> run);
    // Runs a watch at once (its first result); a failure stops the watch and is raised.
    void runNow(Subscription& subscription);
    // Schedules the re-run of the watches on `tables`; `changes` is what the writes did to the
    // cards.
    void notify(Tables tables, const CardChanges& changes);
    // Runs the pending re-runs now (normally called from the event loop), unless held.
    void flush();
    // While `held()` is true, flushes leave the pending re-runs pending.
    void setHold(std::function<bool()> held) { m_held = std::move(held); }
    // Schedules the pending re-runs, if any (after a hold ends).
    void resume();

    int liveCount() const;

private:
    QObject m_context;  // queued calls die with the hub
    std::vector<std::shared_ptr<detail::WatchEntry>> m_entries;
    Tables m_pending;
    bool m_scheduled = false;
    std::function<bool()> m_held;

    void schedule();
};
