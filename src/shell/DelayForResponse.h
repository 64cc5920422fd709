#pragma once

#include <QObject>

#include <functional>

// Runs `action` once, 100 ms from now, on the event loop of the calling (UI) thread; the caller
// does not wait. When `context` is given and destroyed before then, the action is dropped.
void DelayForResponse(std::function<void()> action, const QObject* context = nullptr);

inline constexpr int kDelayForResponseMs = 100;
