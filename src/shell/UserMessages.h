#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QJSValue>
#include <QObject>

class QQmlEngine;
class QJSEngine;

// Short messages at the bottom of the current screen: information for 2 seconds, errors for 3
// seconds on red; and notices at the top of the screen, a bold title for 3 seconds. The
// application frame shows what this announces.
class UserMessages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int kInfoMs = 2000;
    static constexpr int kErrorMs = 3000;
    static constexpr int kNoticeMs = 3000;

    static UserMessages* instance();
    static UserMessages* create(QQmlEngine*, QJSEngine*);

    // An invalid colour means the theme's own message colour.
    Q_INVOKABLE void showInfo(const QString& text, int durationMs = kInfoMs,
                              const QColor& backgroundColor = QColor());
    Q_INVOKABLE void showError(const QString& text);
    // A notice floating at the top of the screen: the text as a bold title over an empty line.
    Q_INVOKABLE void showNotice(const QString& text);
    // Takes the message shown now off the screen (the back key does).
    Q_INVOKABLE void hideMessages();

    // A confirmation dialog with "Cancel" and "Ok". "Ok" calls `onConfirm` with a function that
    // closes the dialog; the action decides when to call it.
    Q_INVOKABLE void showSimpleDialog(const QString& title, const QString& content,
                                      const QJSValue& onConfirm);

signals:
    void messageRequested(const QString& text, int durationMs, const QColor& backgroundColor);
    void noticeRequested(const QString& text, int durationMs);
    void hideRequested();
    void dialogRequested(const QString& title, const QString& content, const QJSValue& onConfirm);

private:
    UserMessages() = default;
};
