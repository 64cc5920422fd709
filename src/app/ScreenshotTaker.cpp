#include "app/ScreenshotTaker.h"

#include "formula/FormulaTypesetter.h"
#include "model/CardCollection.h"
#include "shell/ServiceRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>

#include <cstdio>

ScreenshotTaker::ScreenshotTaker(QQuickWindow* window, QString filePath, QObject* parent)
    : QObject(parent), m_window(window), m_filePath(std::move(filePath)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenshotTaker::capture);
    // Every new frame restarts the quiet period, so loaders and images can finish first.
    connect(window, &QQuickWindow::frameSwapped, &m_settle, qOverload<>(&QTimer::start));
    m_giveUp.setSingleShot(true);
    connect(&m_giveUp, &QTimer::timeout, this, &ScreenshotTaker::capture);
    m_giveUp.start(kGiveUpMs);
}

void ScreenshotTaker::capture() {
    // Formulas still being typeset would show as source text, and the rest of a large
    // collection may still be read: wait for them too.
    auto& registry = ServiceRegistry::instance();
    const bool typesetting =
        registry.has<FormulaTypesetter>() && registry.find<FormulaTypesetter>()->pendingCount() > 0;
    const bool reading =
        registry.has<CardCollection>() && !registry.find<CardCollection>()->isComplete();
    if (m_giveUp.isActive() && (typesetting || reading)) {
        m_settle.start();
        return;
    }
    m_settle.stop();
    m_giveUp.stop();
    if (!m_window) {
        QCoreApplication::exit(1);
        return;
    }
    const QImage image = m_window->grabWindow();
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    if (image.isNull() || !image.save(m_filePath, "PNG")) {
        std::fprintf(stderr, "Could not write the screenshot %s\n", qPrintable(m_filePath));
        QCoreApplication::exit(1);
        return;
    }
    std::printf("Screenshot written to %s\n", qPrintable(m_filePath));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
