import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    // The largest value of the request's 24-bit fields.
    readonly property int maxField: 16777215

    function updatePacket() {
        const now = Math.floor(Date.now() / 1000)
        const at = downloadTime.when
        packet.relativeTime = at !== 0 && at > now ? Math.min(at - now, maxField) : 0
        packet.fileId = idSwitch.checked ? idSpin.value : 0
        packet.name = idSwitch.checked ? "" : nameField.text
        packet.offset = fromStartSwitch.checked ? 0 : offsetSpin.value
        packet.length = wholeFileSwitch.checked ? 0 : lengthSpin.value
        packet.txDataRate = rateCombo.currentIndex
        packet.shouldDelete = deleteSwitch.checked ? 1 : 0
    }

    title: "File download request command"
    description: "This command requests a file download from the satellite."

    FormRow {
        label: "Which file?"
        labelWidth: form.leftColumnWidth

        Switch {
            id: idSwitch
            objectName: "useFileIdSwitch"
            text: "Use file ID"
            checked: form.packet ? form.packet.name === "" || form.packet.fileId > 0 : true
        }
    }
    FormRow {
        label: "Specify file ID:"
        labelWidth: form.leftColumnWidth
        visible: idSwitch.checked

        SpinBox {
            id: idSpin
            objectName: "fileIdSpin"
            from: 1
            to: 255
            editable: true
            value: form.packet ? form.packet.fileId : from
        }
    }
    FormRow {
        label: "Specify file name:"
        labelWidth: form.leftColumnWidth
        visible: !idSwitch.checked

        TextField {
            id: nameField
            objectName: "fileNameField"
            implicitWidth: 250
            maximumLength: 10
            selectByMouse: true
            text: form.packet ? form.packet.name : ""
        }
    }
    CommandTimeRow {
        id: downloadTime
        objectName: "downloadTimeRow"
        caption: "Download time"
        labelWidth: form.leftColumnWidth
        timestamp: form.packet ? Math.floor(Date.now() / 1000) + form.packet.relativeTime : 0
    }
    FormRow {
        label: "Download offset"
        labelWidth: form.leftColumnWidth

        Switch {
            id: fromStartSwitch
            objectName: "fromStartSwitch"
            text: "Download file from start"
            checked: form.packet ? form.packet.offset === 0 : true
        }
    }
    FormRow {
        label: "Offset in file:"
        labelWidth: form.leftColumnWidth
        visible: !fromStartSwitch.checked

        SpinBox {
            id: offsetSpin
            objectName: "offsetSpin"
            from: 0
            to: form.maxField
            stepSize: 217
            editable: true
            value: form.packet ? form.packet.offset : 0
        }
    }
    FormRow {
        label: "Download size"
        labelWidth: form.leftColumnWidth

        Switch {
            id: wholeFileSwitch
            objectName: "wholeFileSwitch"
            text: "Download whole file"
            checked: form.packet ? form.packet.length === 0 : true
        }
    }
    FormRow {
        label: "Limit download size:"
        labelWidth: form.leftColumnWidth
        visible: !wholeFileSwitch.checked

        SpinBox {
            id: lengthSpin
            objectName: "lengthSpin"
            from: 0
            to: form.maxField
            stepSize: 1024
            editable: true
            value: form.packet ? form.packet.length : 0
        }
    }
    FormRow {
        label: "Data rate"
        labelWidth: form.leftColumnWidth

        DataRateCombo {
            id: rateCombo
            objectName: "dataRateCombo"
            currentIndex: form.packet ? form.packet.txDataRate : 0
        }
    }
    FormRow {
        label: "Delete file?"
        labelWidth: form.leftColumnWidth

        Switch {
            id: deleteSwitch
            objectName: "deleteSwitch"
            text: "Delete file after download"
            checked: form.packet ? form.packet.shouldDelete !== 0 : false
        }
    }
}
