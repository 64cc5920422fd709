/*
 * Uses a single-shot timer tied to the context, or to the application when none is given.
 */
#include "shell/DelayForResponse.h"

#include <QCoreApplication>
#include <QTimer>

void DelayForResponse(std::function<void()> action, const QObject* context) {
    QTimer::singleShot(kDelayForResponseMs, context ? context : QCoreApplication::instance(),
                       std::move(action));
}
