#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

// One row of the settings drawer. The drawer draws each kind with its own delegate; texts are
// keys of the translation table, translated by the view.
struct SettingsEntry {
    enum class Kind {
        Link,    // a tap opens a screen (`route`) or runs `action`
        Choice,  // a drop-down of `options` (shown as `optionLabels`), the current `value`
        Switch,  // an on/off `value`
        Info,    // text only
    };

    QString id;  // also the view's object name, "settings_" + id
    Kind kind = Kind::Link;
    QString title;
    QString subtitle;
    QString route;                 // Link: the screen it opens
    std::function<void()> action;  // Link: what a tap does when it opens no screen
    int group = 0;                 // a divider separates entries of different groups
    QVariantList options;          // Choice
    QStringList optionLabels;
    QVariant value;              // Choice, Switch
    QString trailing;            // small text after the title, a key of the translation table
    QString trailingArg;         // shown after the translated `trailing`, with a blank between
    bool trailingError = false;  // the trailing text in red
    bool badge = false;          // Link: a small red dot after the title
    bool enabled = true;         // Link: takes taps
    bool cloudStatus = false;    // Link: the cloud backup's live status after the title
};
