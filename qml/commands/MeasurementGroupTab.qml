import QtQuick 2.15
import QtQuick.Controls 2.15

// One group of a measurement request: whether to collect it, how often, and what. Edits the
// form's packet as the controls change: the interval (intervalField, in the box's unit divided by
// intervalScale) and the selection gadget's select fields (selectionField).
Column {
    id: tab

    property var form
    property string collectText
    property string intervalText: "Interval in seconds"
    property int intervalStep: 1
    property int intervalMaximum: 255
    property int intervalScale: 1
    property int collectingMinimum: 1
    property string intervalField
    property string selectionField
    // { text, field } for each check box, in order.
    property var selections: []
    readonly property bool collecting: collectSwitch.checked
    property alias objectPrefix: collectSwitch.objectName

    // A selection gadget read from the packet is a copy: edit it and store it back.
    function setSelected(field, on) {
        const selection = form.packet[selectionField]
        selection[field] = on ? 1 : 0
        form.packet[selectionField] = selection
    }

    function packetInterval() {
        return form.packet ? form.packet[intervalField] * intervalScale : 0
    }

    spacing: 10

    Switch {
        id: collectSwitch
        text: tab.collectText
        checked: tab.packetInterval() > 0
        onCheckedChanged: {
            intervalSpin.from = checked ? tab.collectingMinimum : 0
            intervalSpin.value = checked ? Math.max(tab.packetInterval(), tab.collectingMinimum) : 0
        }
    }
    Row {
        spacing: 10

        Label {
            text: tab.intervalText
            anchors.verticalCenter: parent.verticalCenter
        }
        SpinBox {
            id: intervalSpin
            objectName: tab.objectPrefix + "Interval"
            from: tab.collecting ? tab.collectingMinimum : 0
            to: tab.intervalMaximum
            stepSize: tab.intervalStep
            editable: true
            enabled: tab.collecting
            value: tab.packetInterval()
            onValueChanged: {
                if (tab.form.packet)
                    tab.form.packet[tab.intervalField] = Math.round(value / tab.intervalScale)
            }
        }
    }
    Grid {
        columns: 3
        spacing: 10

        Repeater {
            model: tab.selections

            CheckBox {
                objectName: tab.objectPrefix + "_" + modelData.field
                text: modelData.text
                enabled: tab.collecting
                checked: tab.form.packet ? tab.form.packet[tab.selectionField][modelData.field] !== 0
                                         : false
                onCheckedChanged: {
                    if (tab.form.packet)
                        tab.setSelected(modelData.field, checked)
                }
            }
        }
    }
}
