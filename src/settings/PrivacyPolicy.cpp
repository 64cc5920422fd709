#include "settings/PrivacyPolicy.h"

#include <QFile>
#include <QQmlEngine>

PrivacyPolicy* PrivacyPolicy::create(QQmlEngine*, QJSEngine*) {
    static PrivacyPolicy* policy = [] {
        auto* p = new PrivacyPolicy;
        QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
        return p;
    }();
    return policy;
}

QString PrivacyPolicy::text() {
    QFile file(QStringLiteral(":/Cardloom/settings/privacy_policy.md"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}
