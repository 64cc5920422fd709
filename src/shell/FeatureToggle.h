#pragma once

#include <QString>

#include <optional>

// Platform switches. The platform is the one the program was built for, unless a test forces
// another one (setPlatformForTesting, or the CARDLOOM_PLATFORM environment variable with one of
// linux, windows, macos, android, ios), so that phone behaviour runs on this machine too.
//
// The consent mode (`improvedChinesePrivacy`: the user agreement and privacy policy as two web
// pages, and the prompt asking for consent at start) is off in every build. Tests and
// distributors that need it turn it on with setImprovedChinesePrivacyForTesting, or with the
// CARDLOOM_IMPROVED_CHINESE_PRIVACY environment variable set to 1 (0 keeps it off).
namespace FeatureToggle {

enum class Platform { Linux, Windows, MacOS, Android, IOS, Unknown };

Platform platform();
void setPlatformForTesting(std::optional<Platform> platform);
std::optional<Platform> platformFromName(const QString& name);

bool isAndroid();
bool isApple();
bool isDesktop();
bool isMobile();
bool isWindows();
bool isLargeScreen();
bool allowSelfUpgrade();
bool improvedChinesePrivacy();
void setImprovedChinesePrivacyForTesting(std::optional<bool> on);

// Columns of a card grid for a screen of `width` logical pixels: 3 above 1200, 2 above 800, else 1.
int columnsOfScreen(double width);

}  // namespace FeatureToggle
