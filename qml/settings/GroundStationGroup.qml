import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../commands"

// The "Ground station" group of the settings page: connects the link to a ground-station server,
// whose relayed packets go to the decoder like those of the other receivers, and keeps the choice
// to reconnect a lost connection with the saved settings.
GroupBox {
    id: groundStationGroup
    objectName: "groundStationGroup"

    // The settings page.
    property var page

    function save() {
        settingsHolder.gsra = reconnectSwitch.checked
    }

    title: "Ground station"

    Connections {
        target: settingsHandler

        function onLoadGroundStationSettings(reconnectAutomatically) {
            reconnectSwitch.checked = reconnectAutomatically
        }
    }

    ColumnLayout {
        width: parent.width

        ConnectionRow {
            Layout.fillWidth: true
        }
        Switch {
            id: reconnectSwitch
            objectName: "reconnectSwitch"
            text: "Reconnect automatically"
            onCheckedChanged: gndConnection.reconnectAutomatically = checked

            HoverToolTip {
                text: "A lost connection is tried again every 5 seconds until it is back or you disconnect."
            }
        }
    }
}
