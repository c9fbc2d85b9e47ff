import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// When to do something: right now (when is 0), or at a time the user picks (when is that time in
// Unix seconds).
Column {
    id: timeRow

    readonly property var when: nowSwitch.checked ? 0 : timestamp
    property var timestamp: 0
    property alias caption: captionLabel.text
    property int labelWidth: 150

    spacing: 10

    Row {
        spacing: 10

        Label {
            id: captionLabel
            width: timeRow.labelWidth
            anchors.verticalCenter: parent.verticalCenter
            text: "Send when?"
        }
        Switch {
            id: nowSwitch
            objectName: "rightNowSwitch"
            text: "Right now"
            checked: timeRow.timestamp === 0
            onCheckedChanged: {
                if (!checked && timeRow.timestamp === 0)
                    timeRow.timestamp = Math.floor(Date.now() / 1000)
            }
        }
    }
    Row {
        spacing: 10
        visible: !nowSwitch.checked
        leftPadding: timeRow.labelWidth + 10

        Label {
            objectName: "timeText"
            anchors.verticalCenter: parent.verticalCenter
            text: new Date(timeRow.timestamp * 1000).toUTCString()
        }
        Button {
            objectName: "changeTimeButton"
            text: "Change"
            onClicked: pickerDialog.createObject(timeRow).show()
        }
    }

    Component {
        id: pickerDialog

        Window {
            id: pickerWindow
            objectName: "dateTimePickerDialog"
            title: timeRow.caption
            flags: Qt.Dialog
            modality: Qt.ApplicationModal
            width: pickerColumn.implicitWidth + 40
            height: pickerColumn.implicitHeight + 40

            onVisibleChanged: if (visible) picker.reset()

            Column {
                id: pickerColumn
                x: 20
                y: 20
                spacing: 10

                DateTimePicker {
                    id: picker
                    objectName: "dateTimePicker"
                }
                DialogButtonBox {
                    objectName: "pickerButtons"
                    standardButtons: DialogButtonBox.Ok | DialogButtonBox.Cancel
                    onAccepted: {
                        timeRow.timestamp = Math.floor(picker.getDateTime() / 1000)
                        pickerWindow.destroy()
                    }
                    onRejected: pickerWindow.destroy()
                }
            }
        }
    }
}
