#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The text of the view "/privacy_policy" (QML singleton `PrivacyPolicy`), built into the
// program: the privacy policy in English, or in the consent mode the user agreement in Chinese.
class PrivacyPolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    static PrivacyPolicy* create(QQmlEngine*, QJSEngine*);

    // The text in Markdown.
    static QString text();

private:
    PrivacyPolicy() = default;
};
