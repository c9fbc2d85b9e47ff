import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    function updatePacket() {
        packet.fileName = nameField.text
        packet.fileNameIsFilter = filterSwitch.checked ? 1 : 0
    }

    title: "File delete command"
    description: "This command tells the satellite to delete the matching file, or multiple files."

    FormRow {
        label: "File name:"
        labelWidth: form.leftColumnWidth

        TextField {
            id: nameField
            objectName: "fileNameField"
            implicitWidth: 250
            maximumLength: 10
            selectByMouse: true
            text: form.packet ? form.packet.fileName : ""
        }
    }
    FormRow {
        label: "Filter"
        labelWidth: form.leftColumnWidth

        Switch {
            id: filterSwitch
            objectName: "filterSwitch"
            text: "Delete the first 10 matching files"
            checked: form.packet ? form.packet.fileNameIsFilter !== 0 : false
        }
    }
}
