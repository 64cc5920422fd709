#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// The state of the cloud backup as screens show it. Process-wide, not stored; starts `unset`.
class SyncStatusType {
    Q_GADGET
public:
    enum class Value {
        unset,        // backup off, settings being edited, or not started yet
        connected,    // the storage answered and the last operation succeeded
        syncing,      // a restore is running; uploads are refused meanwhile
        unconnected,  // the last start, upload or restore failed
    };
    Q_ENUM(Value)
};

using SyncStatus = SyncStatusType::Value;

// The name of a status for logs ("unset", "connected", ...).
QString syncStatusName(SyncStatus status);
