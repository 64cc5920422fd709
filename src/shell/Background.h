#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Runs `work` on a thread of the global pool and hands its result to `then` on the application's
// thread, as a function that returns the result or raises the failure of `work`. Nothing is
// handed over when `context` (an object of the application's thread) is gone by then.
template <class T>
void runInBackground(QObject* context, std::function<T()> work,
                     std::function<void(const std::function<T()>& result)> then) {
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), then = std::move(then)] {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        // Posted to the application, which outlives every context; the guard is read only on
        // the thread that deletes the context.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, outcome, then] {
                if (!guard) {
                    return;
                }
                then([outcome]() -> T {
                    if (outcome->failure) {
                        std::rethrow_exception(outcome->failure);
                    }
                    return std::move(*outcome->value);
                });
            },
            Qt::QueuedConnection);
    });
}
