/*
 * Keeps finished formula images in a memory cache on the owner's thread and passes every formula
 * not found there to a Worker on a thread of its own, through the mutex-guarded Shared queue.
 * request() records each caller in m_waiting and queues a formula only on its first request.
 * schedule() and preload() post drain() only when the worker is not already draining, so one loop
 * serves all queued work. The worker takes the newest job first, draws formulas held by the cache
 * file before starting the engine, and posts each result back to deliver(). deliver() fills the
 * memory cache, runs the callbacks whose context still exists, and emits typeset.
 */
#include "formula/FormulaTypesetter.h"

#include "formula/FormulaDiskCache.h"
#include "formula/FormulaEngine.h"
#include "formula/FormulaSvg.h"
#include "shell/ServiceRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QFontMetricsF>
#include <QMutex>

// The x-height in pixels from the font's metrics; FormulaSvg::render sizes the em from it.
qreal FormulaRequest::xHeightOf(const QFont& font) {
    return QFontMetricsF(font).xHeight();
}

namespace {

// 48 MiB. The constructor divides it by 1024 to match the KiB cost that costOf gives each image.
constexpr qint64 kDefaultMemoryLimit = 48 * 1024 * 1024;

// The image's pixel bytes in KiB, at least 1 so that a tiny image still counts against the limit;
// a 200×40 ARGB32 image of 32000 bytes costs 31.
qint64 costOf(const FormulaImage& image) {
    return std::max<qint64>(1, image.image.sizeInBytes() / 1024);
}

}  // namespace

// What the two threads share: the queue of formulas to typeset.
struct FormulaTypesetter::Shared {
    QMutex mutex;
    QList<FormulaRequest> jobs;  // taken from the back
    // Set by the owner's thread when it posts drain(). The worker clears it only under the mutex,
    // on finding no preload request and no jobs, so a new job is either seen by the running loop
    // or posts a new drain().
    bool draining = false;       // the worker has been told to take jobs
    // A one-shot request to start the engine, taken before any queued job.
    bool preload = false;
    // Set by the destructor and read between jobs; it is atomic because serveCachedJobs reads it
    // without the mutex.
    std::atomic<bool> stopping = false;
    std::atomic<bool> engineStarted = false;
};

// Lives on the worker thread and owns everything that runs there.
class FormulaTypesetter::Worker : public QObject {
public:
    Worker(FormulaTypesetter* owner, std::shared_ptr<Shared> shared, const QString& cacheFile)
        : m_owner(owner), m_shared(std::move(shared)), m_disk(cacheFile) {}

    // Takes jobs until none is left.
    void drain() {
        for (;;) {
            FormulaRequest job;
            bool preload = false;
            {
                QMutexLocker lock(&m_shared->mutex);
                if (m_shared->stopping.load()) {
                    return;
                }
                // A pending preload wins over the queued jobs, so the engine starts before the
                // next formula is taken.
                if (m_shared->preload) {
                    m_shared->preload = false;
                    preload = true;
                } else if (m_shared->jobs.isEmpty()) {
                    m_shared->draining = false;
                    return;
                } else {
                    job = m_shared->jobs.takeLast();
                }
            }
            if (preload) {
                serveCachedJobs();
                loadEngine();
                continue;
            }
            // Before an uncached job waits for the engine's start-up, every queued job the cache
            // file holds is drawn first. Once the engine is loaded, this step is skipped.
            if (!m_engine.isLoaded() && !isCached(job)) {
                serveCachedJobs();
            }
            finish(job);
        }
    }

private:
    bool isCached(const FormulaRequest& job) {
        m_disk.load();
        return m_disk.find(job.tex, job.display()) != nullptr;
    }

    // Draws every queued formula the cache file holds, so that the engine's start-up (a few
    // hundred milliseconds) holds up only the formulas that need it.
    void serveCachedJobs() {
        m_disk.load();
        QList<FormulaRequest> cached;
        {
            QMutexLocker lock(&m_shared->mutex);
            QList<FormulaRequest>& jobs = m_shared->jobs;
            // Walks backwards so that takeAt() never shifts an index still to be visited; `cached`
            // ends up newest first, as takeLast() would serve them.
            for (qsizetype i = jobs.size() - 1; i >= 0; --i) {
                if (m_disk.find(jobs[i].tex, jobs[i].display())) {
                    cached.append(jobs.takeAt(i));
                }
            }
        }
        // Drawn outside the lock, so the owner's thread can keep queueing meanwhile.
        for (const FormulaRequest& job : cached) {
            if (m_shared->stopping.load()) {
                return;
            }
            finish(job);
        }
    }

    void finish(const FormulaRequest& job) {
        const FormulaImage image = process(job);
        // Runs deliver() on the owner's thread; the job and image are captured by value, so the
        // worker keeps nothing of them.
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, job, image] { owner->deliver(job, image); },
            Qt::QueuedConnection);
    }

private:
    bool loadEngine() {
        if (m_engine.isLoaded()) {
            return true;
        }
        // Set before loading, so engineStarted() is already true while the engine loads.
        m_shared->engineStarted.store(true);
        QElapsedTimer timer;
        timer.start();
        const bool ok = m_engine.load();
        const qint64 elapsed = timer.elapsed();
        // Reports the first success and every failed attempt. A later call after a success returns
        // early above, so a success is reported once.
        if (!ok || !m_reportedLoad) {
            m_reportedLoad = true;
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner, elapsed, ok] { emit owner->engineLoaded(elapsed, ok); },
                Qt::QueuedConnection);
        }
        return ok;
    }

    FormulaImage process(const FormulaRequest& request) {
        m_disk.load();
        const bool display = request.display();
        const FormulaDiskCache::Entry* entry = m_disk.find(request.tex, display);
        if (!entry) {
            if (!loadEngine()) {
                // Not cached on disk: the engine may work in a later run.
                return FormulaImage::failure(m_engine.loadError());
            }
            const FormulaEngine::Result result = m_engine.typeset(request.tex, display);
            FormulaDiskCache::Entry fresh;
            // The SVG is parsed before it is stored, so a picture the renderer cannot read is kept
            // as an error and never parsed again in later runs.
            fresh.ok = result.ok() && FormulaSvg::parse(result.svg).isValid();
            if (fresh.ok) {
                fresh.svg = result.svg;
            } else {
                fresh.error =
                    result.ok() ? QStringLiteral("Unreadable formula picture") : result.error;
            }
            // Failures are stored too, so the same formula does not start the engine again.
            m_disk.insert(request.tex, display, fresh);
            // Looked up again so that `entry` points at the cache's own copy, as it does when the
            // first lookup finds it.
            entry = m_disk.find(request.tex, display);
        }
        if (!entry->ok) {
            return FormulaImage::failure(entry->error);
        }
        const FormulaSvg svg = FormulaSvg::parse(entry->svg);
        return svg.render(request.xHeight, request.color, request.devicePixelRatio);
    }

    FormulaTypesetter* m_owner;
    std::shared_ptr<Shared> m_shared;
    FormulaDiskCache m_disk;
    FormulaEngine m_engine;
    bool m_reportedLoad = false;
};

FormulaTypesetter::FormulaTypesetter(const QString& cacheFile, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()) {
    // The cost unit is KiB, so 48 MiB becomes 49152.
    m_images.setMaxCost(kDefaultMemoryLimit / 1024);
    // Made without a parent so it can move to the thread. The finished connection deletes it once
    // the thread's loop ends.
    m_worker = new Worker(this, m_shared, cacheFile);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("formula"));
    m_thread.start(QThread::LowPriority);
}

FormulaTypesetter::FormulaTypesetter(QObject* parent)
    : FormulaTypesetter(FormulaDiskCache::defaultPath(), parent) {}

FormulaTypesetter::~FormulaTypesetter() {
    // Set before quit() so that a drain() still running returns at its next check; wait() then
    // blocks until the thread has ended.
    m_shared->stopping.store(true);
    m_thread.quit();
    m_thread.wait();
}

FormulaTypesetter* FormulaTypesetter::shared() {
    if (ServiceRegistry::instance().has<FormulaTypesetter>()) {
        return ServiceRegistry::instance().find<FormulaTypesetter>().get();
    }
    // Owned by the application object; the QPointer becomes null if that object destroys it, and
    // the next call makes a new one.
    static QPointer<FormulaTypesetter> own;
    if (!own) {
        own = new FormulaTypesetter(QCoreApplication::instance());
    }
    return own;
}

std::optional<FormulaImage> FormulaTypesetter::cached(const FormulaRequest& request) {
    if (const FormulaImage* image = m_images.object(request)) {
        return *image;
    }
    return std::nullopt;
}

std::optional<FormulaImage> FormulaTypesetter::request(const FormulaRequest& request,
                                                       QObject* context, Callback done) {
    if (const FormulaImage* image = m_images.object(request)) {
        return *image;
    }
    auto waiting = m_waiting.find(request);
    // One entry in m_waiting per formula, so asking again only adds a callback and never queues
    // the formula twice.
    const bool queued = waiting != m_waiting.end();
    if (!queued) {
        waiting = m_waiting.insert(request, {});
    }
    if (done) {
        // hasContext records that a context was given, because a QPointer to a destroyed object
        // reads as null, just like no context at all.
        waiting->append({context, context != nullptr, std::move(done)});
    }
    if (!queued) {
        schedule(request);
    }
    return std::nullopt;
}

void FormulaTypesetter::schedule(const FormulaRequest& request) {
    bool wake = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->jobs.append(request);
        wake = !m_shared->draining;
        m_shared->draining = true;
    }
    if (wake) {
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { worker->drain(); }, Qt::QueuedConnection);
    }
}

void FormulaTypesetter::preload() {
    bool wake = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->preload = true;
        wake = !m_shared->draining;
        m_shared->draining = true;
    }
    if (wake) {
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { worker->drain(); }, Qt::QueuedConnection);
    }
}

bool FormulaTypesetter::engineStarted() const {
    return m_shared->engineStarted.load();
}

void FormulaTypesetter::deliver(const FormulaRequest& request, const FormulaImage& image) {
    // The memory cache is filled before any callback runs, so a callback that calls request()
    // again gets the image at once.
    m_images.insert(request, new FormulaImage(image), costOf(image));
    // The list is taken out before the callbacks run, so a request made from a callback for the
    // same formula finds the cache rather than this list.
    const QList<Waiting> waiting = m_waiting.take(request);
    for (const Waiting& w : waiting) {
        if (!w.hasContext || w.context) {
            w.done(image);
        }
    }
    emit typeset(request, image);
}

void FormulaTypesetter::setMemoryLimit(qint64 bytes) {
    // Bytes become KiB, at least 1.
    m_images.setMaxCost(std::max<qint64>(1, bytes / 1024));
}

FormulaImage FormulaTypesetter::typesetAndWait(const FormulaRequest& request) {
    std::optional<FormulaImage> result = cached(request);
    if (result) {
        return *result;
    }
    QEventLoop loop;
    // The loop is the context, so the callback cannot run once the loop is gone; deliver() reaches
    // it while loop.exec() processes queued events.
    this->request(request, &loop, [&](const FormulaImage& image) {
        result = image;
        loop.quit();
    });
    // Guards against the result having already been set, so exec() is not entered for an image
    // that is already here.
    if (!result) {
        loop.exec();
    }
    return *result;
}
