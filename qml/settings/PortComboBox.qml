import QtQuick 2.15
import QtQuick.Controls 2.15

// A serial port field: one of the ports the system lists, or any path typed in (a
// /dev/serial/by-id link, a pseudo-terminal). The choice is kept by its name when the list
// changes: a port plugged in ahead of it does not shift it, and a port that went away and comes
// back is chosen again. Meanwhile a path stays in the field as typed; a listed name that is
// missing shows the first port (or itself while the list is empty), as the saved settings do.
// A port field of a Hamlib model takes host:port too.
ComboBox {
    id: combo

    // The port as chosen (picked from the list or typed), kept across list changes.
    property string chosenPort: ""
    // Names the list cannot hold (host:port of a Hamlib daemon) are shown as they are.
    property bool showsUnlistedNames: false
    // Whether the field names a port that can be opened now.
    readonly property bool usable: listRevision >= 0 && deviceDiscovery.isUsablePort(editText)
    property int listRevision: 0

    function choose(name) {
        chosenPort = name
        const row = name !== "" ? find(name) : -1
        const showName = row < 0 && (count === 0 || name.startsWith("/") || showsUnlistedNames)
        currentIndex = row >= 0 ? row : showName ? -1 : 0
        if (showName)
            editText = name
    }

    editable: true
    model: deviceDiscovery.serialPorts
    textRole: "display"
    onActivated: chosenPort = currentText
    onAccepted: chosenPort = editText

    // Typing chooses too (without Return), but the text a new list puts in the field does not.
    Connections {
        target: combo.contentItem
        ignoreUnknownSignals: true
        function onTextEdited() { combo.chosenPort = combo.editText }
    }
    Connections {
        target: deviceDiscovery.serialPorts
        function onModelReset() {
            combo.listRevision++
            Qt.callLater(combo.choose, combo.chosenPort)
        }
    }
}
