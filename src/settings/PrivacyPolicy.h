#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The application's privacy policy, a fixed English text built into the program, for the view
// "/privacy_policy" (QML singleton `PrivacyPolicy`).
class PrivacyPolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    static PrivacyPolicy* create(QQmlEngine*, QJSEngine*);

    // The policy in Markdown.
    static QString text();

private:
    PrivacyPolicy() = default;
};
