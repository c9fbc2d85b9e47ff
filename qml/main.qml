import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Dialogs 1.3 as Dialogs
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import gs.station 1.0
import t1obc 1.0

ApplicationWindow {
    id: mainWindow
    objectName: "mainWindow"

    property int margin: 10
    property bool showBottomSection: true
    property int currentSatellite: 0
    property int lastDatarate: 5000
    property int lastPacketLength: 333

    // The last telemetry packet of each kind per satellite, for the subsystem status views.
    property var lastTelemetry1packet_tarn1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry1, SatelliteChanger.TARN1)
    property var lastTelemetry2packet_tarn1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry2, SatelliteChanger.TARN1)
    property var lastTelemetry3packet_tarn1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.TARN1)
    property var lastTelemetry4packet_tarn1: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.TARN1)
    property var lastTelemetry1packet_tarnp: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry1, SatelliteChanger.TARNP)
    property var lastTelemetry2packet_tarnp: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry2, SatelliteChanger.TARNP)
    property var lastTelemetry3packet_tarnp: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.TARNP)
    property var lastTelemetry4packet_tarnp: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.TARNP)
    property var lastTelemetry1packet_hux1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry1, SatelliteChanger.HUX1)
    property var lastTelemetry2packet_hux1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry2, SatelliteChanger.HUX1)
    property var lastTelemetry3packet_hux1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3, SatelliteChanger.HUX1)
    property var lastTelemetry4packet_hux1: Packet.createDownlink(OBC.DownlinkPacketType_Beacon, SatelliteChanger.HUX1)
    property var lastTelemetry5packet_hux1: Packet.createDownlink(OBC.DownlinkPacketType_Telemetry3_A, SatelliteChanger.HUX1)

    // Per satellite, what stores a packet in each of its last-telemetry slots, in slot order.
    readonly property var lastTelemetrySetters: ({
        [SatelliteChanger.TARN1]: [
            packet => mainWindow.lastTelemetry1packet_tarn1 = packet, packet => mainWindow.lastTelemetry2packet_tarn1 = packet,
            packet => mainWindow.lastTelemetry3packet_tarn1 = packet, packet => mainWindow.lastTelemetry4packet_tarn1 = packet
        ],
        [SatelliteChanger.TARNP]: [
            packet => mainWindow.lastTelemetry1packet_tarnp = packet, packet => mainWindow.lastTelemetry2packet_tarnp = packet,
            packet => mainWindow.lastTelemetry3packet_tarnp = packet, packet => mainWindow.lastTelemetry4packet_tarnp = packet
        ],
        [SatelliteChanger.HUX1]: [
            packet => mainWindow.lastTelemetry1packet_hux1 = packet, packet => mainWindow.lastTelemetry2packet_hux1 = packet,
            packet => mainWindow.lastTelemetry3packet_hux1 = packet, packet => mainWindow.lastTelemetry4packet_hux1 = packet,
            packet => mainWindow.lastTelemetry5packet_hux1 = packet
        ]
    })

    title: "TARN-1 GND Client Software"
    visible: true
    minimumWidth: 800
    minimumHeight: 600
    width: Screen.desktopAvailableWidth <= 1366 ? 800 : 1200
    height: Screen.desktopAvailableHeight <= 900 ? 600 : 900

    // Saves the settings page; when the store fails, says why in a message box, which asks whether
    // to quit anyway when the save was made for quitting. Whether the settings were saved.
    function saveSettings(quitting) {
        if (settingsPage.saveSettings())
            return true
        saveFailedDialog.quitting = quitting
        saveFailedDialog.text = settingsHandler.saveError
                + (quitting ? "\n\nQuit without saving them?" : "")
        saveFailedDialog.open()
        return false
    }

    onClosing: function (close) {
        if (uploader.isCurrentlyLoggingIn || uploader.isCurrentlyUploading)
            uploader.logout()
        switch (settingsPage.saveSettingsOnExit) {
        case 0:
            if (!mainWindow.saveSettings(true))
                close.accepted = false
            break
        case 1:
            break
        case 2:
            close.accepted = false
            exitDialog.open()
            break
        default:
            exitDialog.open()
        }
    }

    // The footer shows what the receivers expect next.
    Connections {
        target: gndConnection

        function onNewDatarate(datarateBPS) { mainWindow.lastDatarate = datarateBPS }
        function onNewPacketLength(packetLength) { mainWindow.lastPacketLength = packetLength }
    }

    Connections {
        target: packetTableModel

        // The packet takes the slot of its kind among the selected satellite's telemetry kinds.
        function onPacketAdded(packet) {
            const satellite = satelliteChanger.satellites[mainWindow.currentSatellite]
            if (!packet || !satellite)
                return
            const slot = satellite.telemetryKinds.indexOf(packet.packetType)
            if (slot !== -1)
                mainWindow.lastTelemetrySetters[satellite.satellite][slot](packet)
        }
    }

    RowLayout {
        id: topRow
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: mainWindow.margin }
        spacing: mainWindow.margin

        Button {
            id: optionsButton
            objectName: "optionsButton"
            flat: true
            text: optionsMenu.visible ? "Options ▲" : "Options ▼"
            enabled: !optionsMenu.visible
            onClicked: optionsMenu.open()

            Menu {
                id: optionsMenu
                objectName: "optionsMenu"
                width: 300
                y: optionsButton.height

                MenuItem {
                    text: "Save settings (Ctrl+S)"
                    action: Action {
                        shortcut: "Ctrl+S"
                        onTriggered: mainWindow.saveSettings(false)
                    }
                }
                MenuItem {
                    text: "Load packets (Ctrl+O)"
                    action: Action {
                        shortcut: "Ctrl+O"
                        // Typed packets go to the packet decoder: nothing to load them into without it.
                        enabled: typeof packetDecoder !== "undefined"
                        onTriggered: manualInputLoader.open()
                    }
                }
                MenuItem {
                    id: bottomSectionMenuItem
                    property var settingsSwitch: null
                    text: "Hide bottom section (Ctrl+H)"
                    action: Action {
                        shortcut: "Ctrl+H"
                        enabled: audioInWaterfall.visible || commandPageLoader.visible
                        onTriggered: {
                            if (bottomSectionMenuItem.settingsSwitch === null) {
                                console.warn("SettingsPage didn't properly set bottomSectionMenuItem's property!")
                                return
                            }
                            mainWindow.showBottomSection = false
                            bottomSectionMenuItem.settingsSwitch.checked = false
                        }
                    }
                }
                MenuItem {
                    id: waterfallMenuItem
                    property var settingsSwitch: null
                    text: "Show waterfall (Ctrl+W)"
                    action: Action {
                        shortcut: "Ctrl+W"
                        enabled: !audioInWaterfall.visible
                        onTriggered: {
                            if (waterfallMenuItem.settingsSwitch === null) {
                                console.warn("SettingsPage didn't properly set waterfallMenuItem's property!")
                                return
                            }
                            waterfallMenuItem.settingsSwitch.checked = true
                        }
                    }
                }
                MenuItem {
                    id: commandMenuItem
                    property var settingsSwitch: null
                    text: "Show commands (Ctrl+M)"
                    action: Action {
                        shortcut: "Ctrl+M"
                        enabled: uplinkEnabled && !commandPageLoader.visible
                        onTriggered: {
                            if (commandMenuItem.settingsSwitch === null) {
                                console.warn("SettingsPage didn't properly set commandMenuItem's property!")
                                return
                            }
                            commandMenuItem.settingsSwitch.checked = false
                            mainWindow.showBottomSection = true
                        }
                    }
                }
                MenuItem {
                    id: commandTrackerMenuItem
                    text: "Open command tracker (Ctrl+T)"
                    action: Action {
                        shortcut: "Ctrl+T"
                        enabled: uplinkEnabled
                        onTriggered: commandTrackerLoader.open()
                    }
                }
                MenuItem {
                    text: "About ..."
                    onTriggered: aboutDialog.open()
                }

                Component.onCompleted: {
                    if (!uplinkEnabled) {
                        removeItem(commandMenuItem)
                        removeItem(commandTrackerMenuItem)
                    }
                }
            }
        }

        TabBar {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            currentIndex: 0
            // The Packets tab is built when first shown and kept from then on.
            onCurrentIndexChanged: if (currentIndex === 1) packetPageLoader.active = true

            Repeater {
                model: ["Settings", "Packets", "Status"]
                TabButton {
                    text: modelData
                    width: implicitContentWidth + leftPadding + rightPadding + 20
                }
            }
        }
    }

    Frame {
        id: pageArea
        anchors { left: parent.left; right: parent.right; top: topRow.bottom; margins: mainWindow.margin }
        height: mainWindow.height - 3 * mainWindow.margin - topRow.height - footer.height
                - (audioInWaterfall.visible ? audioInWaterfall.height + 10 : 0)
                - (commandPageLoader.visible ? commandPageLoader.height + 10 : 0)
        padding: 0
        clip: true // a page taller than the frame scrolls inside it, never over the bottom section

        SettingsPage {
            id: settingsPage
            objectName: "settingsPage"
            anchors.fill: parent
            visible: tabBar.currentIndex === 0
            bottomSectionMenuItem: bottomSectionMenuItem
            waterfallMenuItem: waterfallMenuItem
            commandMenuItem: commandMenuItem
        }
        Loader {
            id: packetPageLoader
            objectName: "packetPageLoader"
            anchors.fill: parent
            active: false
            visible: tabBar.currentIndex === 1
            source: "PacketPage.qml"
        }
        Loader {
            id: statusPageLoader
            objectName: "statusPageLoader"
            anchors.fill: parent
            active: tabBar.currentIndex === 2
            source: "StatusPage.qml"
        }
    }

    WaterfallComponent {
        id: audioInWaterfall
        objectName: "audioInWaterfall"
        anchors { left: parent.left; top: pageArea.bottom; leftMargin: mainWindow.margin; topMargin: 10 }
        visible: settingsPage.bottomSectionSwitch !== null && settingsPage.bottomSectionSwitch.checked
    }

    Loader {
        id: commandPageLoader
        objectName: "commandPageLoader"
        anchors { left: parent.left; right: parent.right; top: pageArea.bottom; leftMargin: mainWindow.margin; rightMargin: mainWindow.margin; topMargin: 10 }
        active: uplinkEnabled && mainWindow.showBottomSection && !audioInWaterfall.visible
        visible: active
        source: "CommandPage.qml"
    }

    footer: Column {
        width: mainWindow.width

        Rectangle {
            width: parent.width
            height: 1
            color: mainWindow.palette.mid
        }
        RowLayout {
            width: parent.width
            spacing: mainWindow.margin

            Row {
                Layout.leftMargin: mainWindow.margin
                spacing: mainWindow.margin

                Label { objectName: "pendingPacketsLabel"; text: "Pending packets: " + uploader.remaining }
                Rectangle { width: 1; height: parent.height; color: mainWindow.palette.mid }
                Label { objectName: "uploadErrorsLabel"; text: "Recent upload errors: " + uploader.errorsInARow }
                Rectangle { width: 1; height: parent.height; color: mainWindow.palette.mid }
                Label { objectName: "datarateLabel"; text: "Datarate: " + mainWindow.lastDatarate }
                Rectangle { width: 1; height: parent.height; color: mainWindow.palette.mid }
                Label { objectName: "packetLengthLabel"; text: "Packet length: " + mainWindow.lastPacketLength }
                Rectangle {
                    visible: recordingLabel.visible
                    width: 1; height: parent.height; color: mainWindow.palette.mid
                }
                Label {
                    id: recordingLabel
                    objectName: "recordingLabel"
                    readonly property real bytes: sdrThread.recordingBytes
                                                  + soundCardDemodulator.recordingBytes
                    visible: bytes > 0
                    text: "Recording: " + (bytes / 1000000).toFixed(1) + " MB"
                }
            }
            Item { Layout.fillWidth: true; height: 1 }
            Label {
                objectName: "packetsReceivedLabel"
                Layout.rightMargin: mainWindow.margin
                text: "Packets received: " + packetTableModel.currentPPS
            }
        }
    }

    Dialogs.MessageDialog {
        id: exitDialog
        objectName: "exitDialog"
        title: "Save changes"
        text: "Do you want to save your settings?"
        icon: Dialogs.StandardIcon.Warning
        standardButtons: Dialogs.StandardButton.Yes | Dialogs.StandardButton.No | Dialogs.StandardButton.Cancel
        onYes: {
            if (mainWindow.saveSettings(true))
                Qt.quit()
        }
        onNo: Qt.quit()
    }

    Dialogs.MessageDialog {
        id: saveFailedDialog
        objectName: "saveFailedDialog"

        // Asked while quitting: Yes quits without the settings saved, No stays.
        property bool quitting: false

        title: "Settings not saved"
        icon: Dialogs.StandardIcon.Critical
        standardButtons: quitting ? Dialogs.StandardButton.Yes | Dialogs.StandardButton.No
                                  : Dialogs.StandardButton.Ok
        onYes: Qt.quit()
    }

    Dialogs.MessageDialog {
        id: aboutDialog
        objectName: "aboutDialog"
        title: "About GND Client Software"
        icon: Dialogs.StandardIcon.Information
        standardButtons: Dialogs.StandardButton.Ok
        text: "This program was created for the purpose of tracking and collecting telemetry from TARN-1, TARN-P and HUX-1."
              + "\n\nIf you encounter any issues, please get in contact with us at " + contactEmail + "!"
              + "\n\nStay up to date through " + webPage
    }

    Loader {
        id: commandTrackerLoader
        objectName: "commandTrackerLoader"
        active: false
        source: "CommandTrackerDialog.qml"

        function open() {
            if (active)
                item.show()
            else
                active = true
        }

        onLoaded: item.show()
    }

    Loader {
        id: manualInputLoader
        active: false

        function open() {
            if (active)
                item.open()
            else
                active = true
        }

        onLoaded: item.open()

        sourceComponent: Dialog {
            id: manualInputDialog
            objectName: "manualInputDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: 600
            height: 350
            modal: true
            title: "Manual packet input"
            standardButtons: Dialog.Open | Dialog.Cancel

            // Each non-empty line's last space-separated field is a packet, so whole lines of a
            // packet log can be pasted as they are.
            function feedPackets(text) {
                for (let line of text.split("\n")) {
                    line = line.trim()
                    if (line === "")
                        continue
                    const fields = line.split(" ")
                    packetDecoder.manualPacketInput("MANUAL", fields[fields.length - 1])
                }
            }

            ColumnLayout {
                anchors.fill: parent

                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "Please provide the packet(s) to be decoded in uppercase hexadecimal string format"
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    background: Rectangle {
                        color: manualInputDialog.palette.base
                        border.color: manualInputDialog.palette.mid
                    }

                    TextArea {
                        id: packetText
                        objectName: "manualInputText"
                        wrapMode: TextEdit.NoWrap
                        selectByMouse: true
                        font.family: defaultMonotypeFontFamily
                    }
                }
            }

            onVisibleChanged: {
                if (visible)
                    packetText.forceActiveFocus()
            }
            onAccepted: {
                feedPackets(packetText.text)
                packetText.clear()
            }
            onRejected: packetText.clear()
        }
    }
}
