import QtQuick
import Cardloom

// "Restoring" while a database is checked and put in place, from a file or from the cloud.
BusyDialog {
    text: Tr.t("Restoring")
}
