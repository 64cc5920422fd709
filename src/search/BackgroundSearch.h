#pragma once

#include "model/MetaCard.h"
#include "search/CardHits.h"
#include "search/SearchIndex.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Card searches off the user-interface thread, over one index that follows the card lists it is
// handed. Each requester (a search bar) has at most one search waiting or running: a newer
// request replaces the waiting one and stops the running one, so the latest query wins and a
// keystroke never waits for a search. Results come back as `finished` on this object's thread.
class BackgroundSearch : public QObject {
    Q_OBJECT
public:
    // The one the search bars share, owned by the application object.
    static BackgroundSearch* shared();

    explicit BackgroundSearch(QObject* parent = nullptr);
    ~BackgroundSearch() override;

    // Searches `cards` for the query's words (SearchEngine::cardWords). Returns the ticket that
    // `finished` will carry, unless a later request of the same requester replaces it first.
    quint64 request(const void* requester, const QList<MetaCard>& cards, const QString& query);
    // Brings the index in step with `cards` ahead of the first query.
    void prepare(const QList<MetaCard>& cards);
    // Drops the requester's waiting search and stops its running one.
    void cancel(const void* requester);

signals:
    void finished(quint64 ticket, const CardHits& hits);

private:
    struct Job {
        const void* requester = nullptr;  // none: only bring the index in step
        quint64 ticket = 0;
        QList<MetaCard> cards;
        QString query;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    void run();
    void dropWaiting(const void* requester);  // with m_mutex held

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    Job m_running;  // its requester and flag; the search thread owns the rest
    bool m_stopping = false;
    quint64 m_lastTicket = 0;
    SearchIndex m_index;  // the search thread's alone
    std::thread m_thread;
};
