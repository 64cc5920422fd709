#pragma once

#include "formula/FormulaImage.h"
#include "formula/FormulaRequest.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Typesets LaTeX formulas into images off the calling thread.
//
// MathJax runs in a QJSEngine on a worker thread of this object's own, started on the first
// formula that is not cached (or by preload()); nothing here ever waits for it. Results come back
// to the thread this object lives on. Finished images stay in memory (bounded by bytes), so asking
// again for a formula already shown is answered at once; what the engine produced is also kept in
// a cache file, so later runs draw known formulas without starting the engine.
//
// Use it from the thread it lives on (the GUI thread). A QQuickPaintedItem showing card bodies
// asks for its formulas while it lays out (on the GUI thread; paint() may run on the render
// thread), keeps the images it gets, and paints those:
//
//     FormulaRequest request{tex, style, FormulaRequest::xHeightOf(font), color,
//                            window()->effectiveDevicePixelRatio()};
//     if (auto image = typesetter->request(request, this, [this](const FormulaImage&) {
//             relayout();  // it is in memory now: the next request() answers at once
//         })) {
//         use(*image);  // image->ok() ? place image->image on the baseline : show the source
//     } else {
//         showSourceForNow();
//     }
//
// A failed formula comes back as a FormulaImage with an error: show its source text instead.
class FormulaTypesetter : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const FormulaImage&)>;

    // `cacheFile`: the file for the cache between runs; empty keeps the cache in memory only.
    explicit FormulaTypesetter(const QString& cacheFile, QObject* parent = nullptr);
    // With the cache file in the application's cache folder.
    explicit FormulaTypesetter(QObject* parent = nullptr);
    ~FormulaTypesetter() override;

    // The typesetter every view uses unless it is given one: the FormulaTypesetter in the
    // ServiceRegistry (start-up puts one there), else one made on first use for the whole process.
    static FormulaTypesetter* shared();

    // The image when it is in memory; never starts any work.
    std::optional<FormulaImage> cached(const FormulaRequest& request);

    // The image at once when it is in memory. Otherwise the formula is queued (once, however often
    // it is asked for), nullopt is returned, and later `done` runs on this object's thread, unless
    // `context` was given and has been destroyed by then, and `typeset` is emitted.
    // Requests asked for last are served first, so what was scrolled into view comes first.
    std::optional<FormulaImage> request(const FormulaRequest& request, QObject* context = nullptr,
                                        Callback done = {});

    // Starts the engine in the background ahead of the first formula.
    void preload();
    // Whether the engine has been started (even if it is still loading).
    bool engineStarted() const;

    // How many formulas are queued or being typeset.
    int pendingCount() const { return static_cast<int>(m_waiting.size()); }

    // Bounds the images kept in memory (48 MB unless set).
    void setMemoryLimit(qint64 bytes);

    // Waits for the image in a local event loop. For command-line tools and benchmarks only: an
    // interface must never wait for a formula.
    FormulaImage typesetAndWait(const FormulaRequest& request);

signals:
    void typeset(const FormulaRequest& request, const FormulaImage& image);
    // The engine finished loading (ok) or failed to; `milliseconds` is how long that took.
    void engineLoaded(qint64 milliseconds, bool ok);

private:
    struct Shared;
    class Worker;
    struct Waiting {
        QPointer<QObject> context;
        bool hasContext = false;
        Callback done;
    };

    void schedule(const FormulaRequest& request);
    void deliver(const FormulaRequest& request, const FormulaImage& image);

    std::shared_ptr<Shared> m_shared;
    QThread m_thread;
    Worker* m_worker = nullptr;
    QCache<FormulaRequest, FormulaImage> m_images;  // cost in KiB
    QHash<FormulaRequest, QList<Waiting>> m_waiting;
};
