/*
 * Answers platform and feature questions from one source: the platform the binary was built for,
 * unless an environment variable or a test forces another. Each override is read once into a
 * function-local static on first use and kept for the whole process, and the test setters
 * overwrite those statics. All the is* queries and derived toggles go through platform(), so one
 * forced platform changes them all together.
 */
#include "shell/FeatureToggle.h"

#include <QtGlobal>

namespace FeatureToggle {
namespace {

Platform builtFor() {
#if defined(Q_OS_ANDROID)
    return Platform::Android;
#elif defined(Q_OS_IOS)
    return Platform::IOS;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#elif defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_LINUX)
    return Platform::Linux;
#else
    return Platform::Unknown;
#endif
}

std::optional<Platform>& forced() {
    // The variable is read only on the first call. A name that platformFromName does not know
    // leaves no override.
    static std::optional<Platform> value = [] {
        return platformFromName(qEnvironmentVariable("CARDLOOM_PLATFORM"));
    }();
    return value;
}

std::optional<bool>& forcedConsentMode() {
    static std::optional<bool> value = []() -> std::optional<bool> {
        // After trimming, only exactly "1" or "0" count. Anything else, including an unset
        // variable, means no override, and improvedChinesePrivacy then reads as off.
        const QString text = qEnvironmentVariable("CARDLOOM_IMPROVED_CHINESE_PRIVACY").trimmed();
        if (text == QLatin1String("1")) {
            return true;
        }
        if (text == QLatin1String("0")) {
            return false;
        }
        return std::nullopt;
    }();
    return value;
}

}  // namespace

std::optional<Platform> platformFromName(const QString& name) {
    // Case and surrounding spaces are ignored, so " MacOS " gives MacOS while "mac" gives nothing.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("linux"))
        return Platform::Linux;
    if (n == QLatin1String("windows"))
        return Platform::Windows;
    if (n == QLatin1String("macos"))
        return Platform::MacOS;
    if (n == QLatin1String("android"))
        return Platform::Android;
    if (n == QLatin1String("ios"))
        return Platform::IOS;
    return std::nullopt;
}

Platform platform() {
    return forced().value_or(builtFor());
}

void setPlatformForTesting(std::optional<Platform> platform) {
    forced() = platform;
}

bool isAndroid() {
    return platform() == Platform::Android;
}
bool isApple() {
    return platform() == Platform::IOS || platform() == Platform::MacOS;
}
bool isDesktop() {
    const Platform p = platform();
    return p == Platform::Linux || p == Platform::MacOS || p == Platform::Windows;
}
bool isMobile() {
    return platform() == Platform::Android || platform() == Platform::IOS;
}
bool isWindows() {
    return platform() == Platform::Windows;
}
bool isLargeScreen() {
    // Anything that is not mobile counts as a large screen, including Unknown.
    return !isMobile();
}
bool allowSelfUpgrade() {
    // Self-upgrade is allowed everywhere except iOS and macOS, including on Unknown.
    return !isApple();
}
bool improvedChinesePrivacy() {
    return forcedConsentMode().value_or(false);
}
void setImprovedChinesePrivacyForTesting(std::optional<bool> on) {
    forcedConsentMode() = on;
}

int columnsOfScreen(double width) {
    // The thresholds are strict: a width of 1201 gives 3 columns, 1200 gives 2, and 800 gives 1.
    if (width > 1200)
        return 3;
    if (width > 800)
        return 2;
    return 1;
}

}  // namespace FeatureToggle
