#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

// Runs a coroutine to its end on a local event loop, for code outside the event loop's own
// flow (the command-line tool, tests). A failure of the coroutine is raised again here
// (QCoro::waitFor alone would never return from a coroutine that fails).
template <class T>
T waitForTask(QCoro::Task<T>&& task) {
    std::exception_ptr failure;
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

inline void waitForTask(QCoro::Task<void>&& task) {
    std::exception_ptr failure;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (failure) {
        std::rethrow_exception(failure);
    }
}
