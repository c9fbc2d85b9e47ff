import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import t1obc 1.0
import "commands"

// The bottom section for a build with the uplink on: the uplink queue, the ground-station link
// and the creation of commands in their dialogs.
Pane {
    id: commandPage
    objectName: "commandPage"

    // The last packet per uplink type, so that the next dialog of a type starts from it.
    property var lastPackets: []
    readonly property var commandKinds: [
        { name: "Ping", type: OBC.UplinkPacketType_Ping },
        { name: "Toggle", type: OBC.UplinkPacketType_Toggle },
        { name: "Reset", type: OBC.UplinkPacketType_Reset },
        { name: "Set communication parameters", type: OBC.UplinkPacketType_SetComParameters },
        { name: "Start spectrum analyzer", type: OBC.UplinkPacketType_StartSpectrumAnalyzer },
        { name: "Open antenna", type: OBC.UplinkPacketType_OpenAntenna },
        { name: "Antenna open success signal", type: OBC.UplinkPacketType_AntennaOpenSuccess },
        { name: "Set beacon", type: OBC.UplinkPacketType_SetBeacon },
        { name: "File download", type: OBC.UplinkPacketType_FileDownloadRequest },
        { name: "Start measurement", type: OBC.UplinkPacketType_MeasurementRequest },
        { name: "Delete file", type: OBC.UplinkPacketType_FileDelete },
        { name: "Custom", type: 0 }
    ]

    function createCommand(type) {
        const dialog = commandDialog.createObject(mainWindow, { x: mainWindow.x + 40, y: mainWindow.y + 120 })
        dialog.accepted.connect(() => {
            console.warn("enqueueing packet:", dialog.packet, "when:", dialog.when)
            gndConnection.queueUplink(dialog.repeat, dialog.when, dialog.packet)
            lastPackets[dialog.packetType] = dialog.packet
            dialog.close()
            dialog.destroy()
        })
        // Cancel leaves the packet the dialog was opened with: the next one starts from it.
        dialog.rejected.connect(() => {
            lastPackets[dialog.packetType] = dialog.packet
            dialog.close()
            dialog.destroy()
        })
        dialog.openCommand(type, lastPackets[type])
        return dialog
    }

    padding: 10

    Component {
        id: commandDialog

        CommandDialog {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        GroupBox {
            title: "Command queue"
            Layout.fillWidth: true
            Layout.preferredHeight: 100

            ListView {
                objectName: "commandQueueList"
                anchors.fill: parent
                clip: true
                model: gndConnection.commands
                delegate: Label {
                    text: " " + modelData
                    font.family: defaultMonotypeFontFamily
                }
                ScrollBar.vertical: ScrollBar {}
            }
        }

        ConnectionRow {
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 10

            Button {
                id: createButton
                objectName: "createCommandButton"
                text: "Create command"
                onClicked: createMenu.open()

                Menu {
                    id: createMenu
                    objectName: "createCommandMenu"
                    y: createButton.height

                    Instantiator {
                        model: commandPage.commandKinds
                        delegate: MenuItem {
                            text: modelData.name
                            onTriggered: commandPage.createCommand(modelData.type)
                        }
                        onObjectAdded: createMenu.insertItem(index, object)
                        onObjectRemoved: createMenu.removeItem(object)
                    }
                }
            }
            Button {
                objectName: "clearQueueButton"
                text: "Clear queue"
                visible: gndConnection.isConnected
                onClicked: gndConnection.clearCommandQueue()
            }
            Button {
                objectName: "sendQueueButton"
                text: "Send queue"
                visible: gndConnection.isConnected
                onClicked: gndConnection.startSendingCommands(0, 500, 15000)
            }
        }
    }
}
