/*
 * Picks the English or the Chinese address of each legal page from build information. English is
 * used only on Apple systems whose interface language is not Chinese.
 */
#include "settings/LegalPages.h"

#include "appinfo/AppInfo.h"
#include "shell/FeatureToggle.h"
#include "theme/LanguageService.h"

namespace LegalPages {
namespace {

bool english() {
    return FeatureToggle::isApple() && !LanguageService::instance()->isChineseLanguage();
}

}  // namespace

QUrl userAgreement() {
    return QUrl(english() ? AppInfoBuild::userAgreementPageEn()
                          : AppInfoBuild::userAgreementPageZh());
}

QUrl privacy() {
    return QUrl(english() ? AppInfoBuild::privacyPageEn() : AppInfoBuild::privacyPageZh());
}

}  // namespace LegalPages
