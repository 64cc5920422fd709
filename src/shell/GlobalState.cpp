/*
 * Shared process-wide state; theme changes bump a counter and notify.
 */
#include "shell/GlobalState.h"

GlobalState& GlobalState::instance() {
    static GlobalState state;
    return state;
}

void GlobalState::notifyThemeModeChanged() {
    ++m_themeMode;
    emit themeModeChanged();
}
