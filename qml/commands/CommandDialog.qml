import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import t1obc 1.0

// Composes one uplink command: the form of its packet type, then OK or Cancel. The form edits a
// copy of the packet; OK takes the edited one as this dialog's packet, Cancel leaves the packet the
// dialog was opened with.
Window {
    id: dialog
    objectName: "commandDialog"

    property var packet
    readonly property var repeat: form.item ? form.item.repeat : 0
    readonly property var when: form.item ? form.item.when : 0
    property int packetType: -1
    property int leftColumnWidth: 150

    // The form of each packet type; 0 is a custom command.
    readonly property var forms: ({
        0: "CustomCommand.qml",
        [OBC.UplinkPacketType_Ping]: "PingCommand.qml",
        [OBC.UplinkPacketType_Toggle]: "ToggleCommand.qml",
        [OBC.UplinkPacketType_Reset]: "ResetCommand.qml",
        [OBC.UplinkPacketType_SetComParameters]: "ComSetCommand.qml",
        [OBC.UplinkPacketType_StartSpectrumAnalyzer]: "SpectrumStartCommand.qml",
        [OBC.UplinkPacketType_OpenAntenna]: "AntennaOpenCommand.qml",
        [OBC.UplinkPacketType_AntennaOpenSuccess]: "AntennaSuccessCommand.qml",
        [OBC.UplinkPacketType_SetBeacon]: "BeaconSetCommand.qml",
        [OBC.UplinkPacketType_FileDownloadRequest]: "FileDownloadCommand.qml",
        [OBC.UplinkPacketType_MeasurementRequest]: "MeasurementRequestCommand.qml",
        [OBC.UplinkPacketType_FileDelete]: "FileDeleteCommand.qml"
    })

    signal accepted()
    signal rejected()

    function openCommand(type, lastPacket) {
        if (lastPacket === undefined || lastPacket === null)
            packet = type === 0 ? "" : Packet.createUplink(type)
        else
            packet = lastPacket
        packetType = type
        show()
    }

    // Uplink packets are values, but a var holds a reference: the form gets a packet of its own.
    function copyOf(original) {
        if (typeof original !== "object" || original === null)
            return original
        const copy = Packet.createUplink(packetType)
        for (const field in original)
            copy[field] = original[field]
        return copy
    }

    function accept() {
        const edited = form.item
        if (edited && typeof edited.updatePacket === "function")
            edited.updatePacket()
        if (edited && edited.packet !== packet)
            packet = edited.packet
        accepted()
    }

    title: "Create command"
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    width: content.implicitWidth + 40
    height: content.implicitHeight + 40
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    Column {
        id: content
        x: 20
        y: 20
        spacing: 10

        Loader {
            id: form
            objectName: "commandFormLoader"
            source: dialog.forms[dialog.packetType] || ""
            onLoaded: {
                item.leftColumnWidth = Qt.binding(() => dialog.leftColumnWidth)
                item.packet = dialog.copyOf(dialog.packet)
            }
        }
        DialogButtonBox {
            objectName: "commandButtons"
            width: Math.max(form.width, implicitWidth)
            standardButtons: DialogButtonBox.Ok | DialogButtonBox.Cancel
            onAccepted: dialog.accept()
            onRejected: dialog.rejected()
        }
    }
}
