import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../commands"

// The "Ground station" group of the settings page: connects the link to a ground-station server,
// whose relayed packets go to the decoder like those of the other receivers, says why the last
// attempt or connection failed, and keeps the choice to reconnect with the saved settings.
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
        Label {
            objectName: "connectionFailure"
            Layout.fillWidth: true
            visible: !gndConnection.isConnected && gndConnection.lastError !== ""
            text: "Last failure at "
                  + Qt.formatDateTime(gndConnection.lastErrorTime, "yyyy-MM-dd HH:mm:ss") + ": "
                  + gndConnection.lastError
            color: "red"
            wrapMode: Text.Wrap
        }
        Switch {
            id: reconnectSwitch
            objectName: "reconnectSwitch"
            text: "Reconnect automatically"
            onCheckedChanged: gndConnection.reconnectAutomatically = checked

            HoverToolTip {
                text: "A lost or failed connection is tried again after 5 seconds, then less often, at "
                      + "least once a minute, until it is back or you cancel."
            }
        }
    }
}
