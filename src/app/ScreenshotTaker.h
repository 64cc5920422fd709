#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickWindow;

// Waits until the window has drawn and settled, writes it as a PNG and quits the application
// (exit code 0 on success, 1 when the file could not be written or nothing was drawn in time).
class ScreenshotTaker : public QObject {
    Q_OBJECT
public:
    ScreenshotTaker(QQuickWindow* window, QString filePath, QObject* parent = nullptr);

    // Quiet time after the last drawn frame before the picture is taken.
    static constexpr int kSettleMs = 400;
    static constexpr int kGiveUpMs = 20000;

private:
    void capture();

    QPointer<QQuickWindow> m_window;
    QString m_filePath;
    QTimer m_settle;
    QTimer m_giveUp;
};
