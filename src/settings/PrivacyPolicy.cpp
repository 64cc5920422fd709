#include "settings/PrivacyPolicy.h"

#include "shell/FeatureToggle.h"

#include <QFile>
#include <QQmlEngine>

PrivacyPolicy* PrivacyPolicy::create(QQmlEngine*, QJSEngine*) {
    // One instance serves every engine. C++ ownership keeps the QML engine from deleting it.
    static PrivacyPolicy* policy = [] {
        auto* p = new PrivacyPolicy;
        QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
        return p;
    }();
    return policy;
}

QString PrivacyPolicy::text() {
    // The consent mode reads the Chinese user agreement; otherwise the privacy policy.
    QFile file(FeatureToggle::improvedChinesePrivacy()
                   ? QStringLiteral(":/Cardloom/settings/user_agreement_zh.md")
                   : QStringLiteral(":/Cardloom/settings/privacy_policy.md"));
    // An unreadable resource yields empty text.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}
