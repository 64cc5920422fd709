/*
 * Each switch calls the FeatureToggle function of the same name, so the views see the same
 * platform as the C++ side, including one a test forces.
 */
#include "shell/PlatformSwitches.h"

#include "shell/FeatureToggle.h"

bool PlatformSwitches::isAndroid() const {
    return FeatureToggle::isAndroid();
}
bool PlatformSwitches::isApple() const {
    return FeatureToggle::isApple();
}
bool PlatformSwitches::isDesktop() const {
    return FeatureToggle::isDesktop();
}
bool PlatformSwitches::isMobile() const {
    return FeatureToggle::isMobile();
}
bool PlatformSwitches::isWindows() const {
    return FeatureToggle::isWindows();
}
bool PlatformSwitches::isLargeScreen() const {
    return FeatureToggle::isLargeScreen();
}
bool PlatformSwitches::allowSelfUpgrade() const {
    return FeatureToggle::allowSelfUpgrade();
}
// This one is an invocable method rather than a property, because the column count depends on the
// view's width while the switches stay constant.
int PlatformSwitches::columnsOfScreen(double width) const {
    return FeatureToggle::columnsOfScreen(width);
}
