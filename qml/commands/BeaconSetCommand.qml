import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    // startIndex 80 clears the beacon message.
    readonly property int clearIndex: 80

    function updatePacket() {
        if (clearSwitch.checked) {
            packet.startIndex = clearIndex
            packet.beaconFragment = ""
        } else {
            packet.startIndex = positionSpin.value
            packet.beaconFragment = messageField.text
        }
    }

    title: "Beacon set command"
    description: "This command sets a fragment the beacon message of the satellite. You need multiple commands to set a full beacon message."

    FormRow {
        label: "Clear beacon?"
        labelWidth: form.leftColumnWidth

        Switch {
            id: clearSwitch
            objectName: "clearBeaconSwitch"
            checked: form.packet ? form.packet.startIndex === form.clearIndex
                                   && form.packet.beaconFragment === "" : false
        }
    }
    FormRow {
        objectName: "messageRow"
        label: "Message"
        labelWidth: form.leftColumnWidth
        visible: !clearSwitch.checked

        TextField {
            id: messageField
            objectName: "messageField"
            implicitWidth: 250
            maximumLength: 20
            selectByMouse: true
            text: form.packet ? form.packet.beaconFragment : ""
        }
    }
    FormRow {
        objectName: "positionRow"
        label: "Position"
        labelWidth: form.leftColumnWidth
        visible: !clearSwitch.checked

        SpinBox {
            id: positionSpin
            objectName: "positionSpin"
            from: 0
            to: Math.min(79, form.clearIndex - messageField.length)
            editable: true
            value: form.packet ? form.packet.startIndex : 0
        }
    }
}
