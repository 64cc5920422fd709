#pragma once

#include "store/Subscription.h"
#include "store/Tables.h"

#include <QObject>

#include <memory>
#include <vector>

// The watched reads of one database object. A change notice marks tables as changed; on the
// next turn of the event loop every live watch that reads one of them runs again, once, however
// many notices came in that turn.
class WatchHub {
public:
    WatchHub() = default;
    WatchHub(const WatchHub&) = delete;
    WatchHub& operator=(const WatchHub&) = delete;

    // Registers a watch; the caller runs it the first time.
    Subscription add(Tables tables, std::function<void()> run);
    // Runs a watch at once (its first result); a failure stops the watch and is raised.
    void runNow(Subscription& subscription);
    // Schedules the re-run of the watches on `tables`.
    void notify(Tables tables);
    // Runs the pending re-runs now (normally called from the event loop).
    void flush();

    int liveCount() const;

private:
    QObject m_context;  // queued calls die with the hub
    std::vector<std::shared_ptr<detail::WatchEntry>> m_entries;
    Tables m_pending;
    bool m_scheduled = false;
};
