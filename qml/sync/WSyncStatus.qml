import QtQuick
import QtQuick.Controls
import Cardloom

// The short status of the cloud backup that the settings show next to "Cloud backup".
Label {
    id: label
    property string status: CloudBackup.status

    text: status === "connected" ? Tr.t("(connected)")
        : status === "syncing" ? Tr.t("(syncing)")
        : status === "unconnected" ? Tr.t("(failed)")
        : Tr.t("(unset)")
    color: status === "unconnected" ? "red" : Theme.secondaryTextColor
}
