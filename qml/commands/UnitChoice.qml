import QtQuick 2.15
import QtQuick.Controls 2.15

// A unit of the satellite chosen from entries { text, value, explanation }, with the chosen
// entry's explanation under it. Starts on the entry whose index is the packet's value.
Column {
    id: choice

    property alias label: row.label
    property alias labelWidth: row.labelWidth
    property var entries: []
    property int initialIndex: 0
    readonly property int value: combo.currentIndex >= 0 && combo.currentIndex < entries.length
                                 ? entries[combo.currentIndex].value : initialIndex
    property alias comboObjectName: combo.objectName
    property alias explanationFormat: explanation.textFormat

    spacing: 10

    FormRow {
        id: row

        ComboBox {
            id: combo
            model: choice.entries
            textRole: "text"
            currentIndex: choice.initialIndex
        }
    }
    Label {
        id: explanation
        objectName: combo.objectName + "Explanation"
        x: choice.labelWidth + 10
        width: choice.width - x
        wrapMode: Text.Wrap
        text: combo.currentIndex >= 0 && combo.currentIndex < choice.entries.length
              ? choice.entries[combo.currentIndex].explanation : ""
    }
}
