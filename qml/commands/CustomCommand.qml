import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    // The text itself is the command.
    function updatePacket() {
        packet = commandField.text
    }

    title: "Custom command"
    description: "Sends a custom, non-encoded text to the satellite."

    FormRow {
        label: "Raw ASCII command"
        labelWidth: form.leftColumnWidth

        TextField {
            id: commandField
            objectName: "customCommandField"
            implicitWidth: 400
            maximumLength: 64
            selectByMouse: true
            text: typeof form.packet === "string" ? form.packet : ""
        }
    }
}
