import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

// The uplink commands sent recently and whether the satellite has acknowledged them.
Window {
    id: trackerWindow
    objectName: "commandTrackerDialog"

    title: "Command tracker"
    flags: Qt.Dialog
    modality: Qt.NonModal
    width: 450
    height: 600

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        Label { text: "Commands sent recently:" }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "white"

            ListView {
                objectName: "commandTrackerList"
                anchors.fill: parent
                anchors.margins: 5
                clip: true
                spacing: 5
                model: commandTracker
                ScrollBar.vertical: ScrollBar {}
                delegate: Column {
                    width: ListView.view.width
                    spacing: 2

                    Label { text: "<b>Uplink ID:</b> " + uplinkId; color: "black" }
                    Label { text: "<b>Command:</b> "; color: "black" }
                    Label {
                        width: parent.width
                        text: commandString
                        wrapMode: Text.Wrap
                        font.family: defaultMonotypeFontFamily
                        color: "black"
                    }
                    Label { text: "<b>Sent:</b> " + sentTimeString; color: "black" }
                    Label {
                        objectName: "acknowledgementText"
                        text: acknowledged ? "<b>Acknowledged</b>: " + acknowledgedTimeString
                                           : "<b>Not yet acknowledged</b>"
                        color: acknowledged ? "green" : "red"
                    }
                    Rectangle { width: parent.width; height: 2; color: "steelblue" }
                }
            }
        }
        DialogButtonBox {
            Layout.fillWidth: true
            standardButtons: DialogButtonBox.Close
            onRejected: trackerWindow.close()
        }
    }
}
