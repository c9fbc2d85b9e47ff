import QtQuick 2.15
import QtQuick.Controls 2.15

// The frame of every command form: a bold title, a wrapped description, the form's own rows, then
// when and how many times to send. A form edits its own copy of the packet; a form with fields
// writes them into it in updatePacket().
Column {
    id: form

    property string title
    property string description
    property var packet
    property int leftColumnWidth: 150
    property alias repeat: options.repeat
    property alias when: options.when
    default property alias rows: formRows.data

    width: 640
    spacing: 10

    Label {
        objectName: "formTitle"
        text: form.title
        font.bold: true
    }
    Label {
        width: form.width
        text: form.description
        wrapMode: Text.Wrap
    }
    Column {
        id: formRows
        width: form.width
        spacing: 10
    }
    GenericOptions {
        id: options
        labelWidth: form.leftColumnWidth
    }
}
