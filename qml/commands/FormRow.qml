import QtQuick 2.15
import QtQuick.Controls 2.15

// One row of a command form: the label in the form's label column, then the row's controls.
Row {
    property alias label: caption.text
    property int labelWidth: 150

    spacing: 10

    Label {
        id: caption
        width: parent.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
    }
}
