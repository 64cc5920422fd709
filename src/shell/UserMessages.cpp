/*
 * Turns calls from C++ or QML into signals that the application frame turns into snackbars, top
 * notices and dialogs; nothing is stored, and each call emits exactly one signal with its
 * arguments.
 */
#include "shell/UserMessages.h"

#include <QQmlEngine>

UserMessages* UserMessages::instance() {
    // One object for the process, kept from deletion by a QML engine.
    static UserMessages* messages = [] {
        auto* m = new UserMessages;
        QQmlEngine::setObjectOwnership(m, QQmlEngine::CppOwnership);
        return m;
    }();
    return messages;
}

UserMessages* UserMessages::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void UserMessages::showInfo(const QString& text, int durationMs, const QColor& backgroundColor) {
    emit messageRequested(text, durationMs, backgroundColor);
}

void UserMessages::showError(const QString& text) {
    // An error is an info message held 3000 ms on red.
    showInfo(text, kErrorMs, QColor(Qt::red));
}

void UserMessages::showNotice(const QString& text) {
    emit noticeRequested(text, kNoticeMs);
}

void UserMessages::hideMessages() {
    emit hideRequested();
}

void UserMessages::showSimpleDialog(const QString& title, const QString& content,
                                    const QJSValue& onConfirm) {
    // The script function goes on unchanged; the frame calls it when "Ok" is pressed.
    emit dialogRequested(title, content, onConfirm);
}
