import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The ground-station link's controls: its state in colour, and the server's address and port with
// Connect while it is down (disabled while an attempt runs), Cancel while it connects or waits to
// reconnect to the address shown, or Disconnect while it is up.
RowLayout {
    id: connectionRow

    readonly property bool connected: gndConnection.isConnected
    readonly property bool connecting: gndConnection.isConnecting
    readonly property bool waiting: gndConnection.isWaitingToReconnect
    readonly property int port: parseInt(portField.text)
    // An attempt runs or the next one waits: the address stays as it is.
    readonly property bool trying: connecting || waiting

    spacing: 10

    Label {
        objectName: "connectionStatus"
        text: connectionRow.connected
              ? "Connected to " + gndConnection.serverAddress + ":" + gndConnection.serverPort
              : connectionRow.connecting ? "Connecting…"
              : connectionRow.waiting
                ? "Reconnecting at " + Qt.formatTime(gndConnection.nextReconnectAttempt, "HH:mm:ss")
                : "Disconnected"
        color: connectionRow.connected ? "green"
               : connectionRow.connecting || connectionRow.waiting ? "darkorange" : "red"
    }
    Label {
        text: "IP address"
        visible: !connectionRow.connected
    }
    TextField {
        id: ipField
        objectName: "ipField"
        visible: !connectionRow.connected
        enabled: !connectionRow.trying
        maximumLength: 15
        selectByMouse: true
        text: gndIp
    }
    Label {
        text: "Port"
        visible: !connectionRow.connected
    }
    TextField {
        id: portField
        objectName: "portField"
        visible: !connectionRow.connected
        enabled: !connectionRow.trying
        Layout.preferredWidth: 80
        selectByMouse: true
        validator: IntValidator { bottom: 1; top: 999999 }
        text: gndPort
    }
    Button {
        objectName: "connectButton"
        text: "Connect"
        visible: !connectionRow.connected && !connectionRow.waiting
        // The field takes six digits; a port beyond 65535 would wrap to another one.
        enabled: !connectionRow.connecting && portField.acceptableInput && connectionRow.port <= 65535
        onClicked: gndConnection.connectToServer(ipField.text, connectionRow.port)
    }
    Button {
        objectName: "cancelConnectionButton"
        text: "Cancel"
        visible: connectionRow.trying
        onClicked: gndConnection.disconnectFromServer()
    }
    Button {
        objectName: "disconnectButton"
        text: "Disconnect"
        visible: connectionRow.connected
        onClicked: gndConnection.disconnectFromServer()
    }
}
