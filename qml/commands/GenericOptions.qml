import QtQuick 2.15
import QtQuick.Controls 2.15

// The options every command has: when to send it and how many times.
Column {
    property alias repeat: repeatSpin.value
    property alias when: timeRow.when
    property int labelWidth: 150

    spacing: 10

    CommandTimeRow {
        id: timeRow
        objectName: "sendTimeRow"
        labelWidth: parent.labelWidth
    }
    FormRow {
        label: "Repeat count"
        labelWidth: parent.labelWidth

        SpinBox {
            id: repeatSpin
            objectName: "repeatSpin"
            from: 1
            to: 10
            value: 1
            editable: true
        }
    }
}
