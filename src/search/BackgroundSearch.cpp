/*
 * Runs one worker thread that takes jobs from a queue guarded by m_mutex and is woken by m_wake.
 * request and prepare replace the caller's queued job through dropWaiting and raise the cancel
 * flag of its running one. The worker brings the index in step, searches, and posts the hits back
 * with a queued call, so finished fires on the object's thread. The destructor stops and joins the
 * worker.
 */
#include "search/BackgroundSearch.h"

#include "search/SearchEngine.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

// The QPointer turns null once the instance is destroyed with the application object, and the next
// call then builds a new one.
BackgroundSearch* BackgroundSearch::shared() {
    static QPointer<BackgroundSearch> instance;
    if (!instance) {
        instance = new BackgroundSearch(QCoreApplication::instance());
    }
    return instance;
}

BackgroundSearch::BackgroundSearch(QObject* parent) : QObject(parent) {
    m_thread = std::thread([this] { run(); });
}

// Raising the running job's flag lets a long search return early, so join need not wait for it to
// complete. The worker checks m_stopping before taking a job, so no queued job starts.
BackgroundSearch::~BackgroundSearch() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
        if (m_running.cancelled) {
            *m_running.cancelled = true;
        }
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundSearch::dropWaiting(const void* requester) {
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [&](const Job& job) { return job.requester == requester; }),
                    m_waiting.end());
    // The cancelled check covers the case where nothing runs, since m_running is then empty.
    if (m_running.requester == requester && m_running.cancelled) {
        *m_running.cancelled = true;
    }
}

quint64 BackgroundSearch::request(const void* requester, const QList<MetaCard>& cards,
                                  const QString& query) {
    quint64 ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        dropWaiting(requester);
        // Tickets start at 1 and rise with each request. Example: typing "ca" then "cat" before
        // the first search starts queues ticket 1, drops it, and queues ticket 2, so only ticket 2
        // can come back.
        ticket = ++m_lastTicket;
        m_waiting.push_back(
            {requester, ticket, cards, query, std::make_shared<std::atomic<bool>>(false)});
    }
    m_wake.notify_one();
    return ticket;
}

void BackgroundSearch::prepare(const QList<MetaCard>& cards) {
    {
        std::lock_guard lock(m_mutex);
        dropWaiting(nullptr);
        // A null requester with ticket 0 makes run only update the index and emit nothing.
        m_waiting.push_back({nullptr, 0, cards, QString(), std::make_shared<std::atomic<bool>>()});
    }
    m_wake.notify_one();
}

void BackgroundSearch::cancel(const void* requester) {
    std::lock_guard lock(m_mutex);
    dropWaiting(requester);
}

void BackgroundSearch::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) {
                return;
            }
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Only the requester, ticket and flag are published under the lock, so dropWaiting can
            // reach the running job; the cards and query stay with the worker.
            m_running = {job.requester, job.ticket, {}, {}, job.cancelled};
        }
        m_index.update(job.cards);
        job.cards.clear();
        if (job.requester) {
            const std::shared_ptr<std::atomic<bool>> cancelled = job.cancelled;
            CardHits hits = m_index.search(SearchEngine::cardWords(job.query),
                                           [&cancelled] { return cancelled->load(); });
            // A search stopped by its flag may have returned partial hits, and those are not
            // posted.
            if (!*cancelled) {
                QMetaObject::invokeMethod(
                    this,
                    [this, ticket = job.ticket, hits = std::move(hits)] {
                        emit finished(ticket, hits);
                    },
                    Qt::QueuedConnection);
            }
        }
        std::lock_guard lock(m_mutex);
        m_running = {};
    }
}
