import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import t1obc 1.0

// The Packets tab: the received packets and, while one is selected, a pane with its detail view
// (or its readable text when its kind has no view). The selection is shared with the packet table
// model, which moves it along as rows come and go.
Item {
    id: packetPage
    objectName: "packetPage"

    property var currentPacket: null
    property string currentPacketString: ""
    property string currentPacketSatelliteName: ""

    property int margin: 10
    // As dragged; the pane keeps it within its limits.
    property real detailPaneWidth: 420
    readonly property int minimumPaneWidth: 200

    readonly property var viewNames: ({
        [OBC.DownlinkPacketType_Telemetry1]: "SolarTelemetryView",
        [OBC.DownlinkPacketType_Telemetry2]: "PcuTelemetryView",
        [OBC.DownlinkPacketType_Telemetry3]: "OnboardTelemetryView",
        [OBC.DownlinkPacketType_Beacon]: "BeaconView",
        [OBC.DownlinkPacketType_Telemetry3_A]: "BatteryView"
    })

    function describedSatellite(satelliteName) {
        return satelliteChanger.satellites.find(satellite => satellite.name === satelliteName)
    }

    // The detail view of the packet's kind, "" for kinds shown as readable text: kinds without a
    // view, and kinds the packet's satellite does not send.
    function viewName(packet, satelliteName) {
        const kind = packet ? packet.packetType : undefined
        const satellite = describedSatellite(satelliteName)
        if (satellite !== undefined && !satellite.telemetryKinds.includes(kind))
            return ""
        return viewNames[kind] || ""
    }

    readonly property string detailViewName: viewName(currentPacket, currentPacketSatelliteName)
    // "" when no view is shown: for readable text, and for a view kind of an unknown satellite.
    readonly property string detailViewUrl: {
        const satellite = describedSatellite(currentPacketSatelliteName)
        if (detailViewName === "" || satellite === undefined)
            return ""
        return "qrc:/packets/" + satellite.viewFolder + "/" + detailViewName + ".qml"
    }

    function sameBytes(a, b) {
        const x = new Uint8Array(a), y = new Uint8Array(b)
        if (x.length !== y.length)
            return false
        for (let i = 0; i < x.length; ++i) {
            if (x[i] !== y[i])
                return false
        }
        return true
    }

    // The same packet as the one shown: its view can stay as it is.
    function isShown(packet, satelliteName) {
        return packet && currentPacket && satelliteName === currentPacketSatelliteName
            && packet.packetType === currentPacket.packetType
            && packet.timestamp === currentPacket.timestamp
            && sameBytes(packet.signature, currentPacket.signature)
    }

    function selectRow(row) {
        if (row === -1)
            return
        packetTableModel.selectedRow = row
        const packet = packetTableModel.getPacket(row)
        const satelliteName = packetTableModel.getSatelliteName(row)
        if (isShown(packet, satelliteName))
            return
        currentPacket = packet ? packet : null
        currentPacketString = packetTableModel.readableQString(row)
        currentPacketSatelliteName = satelliteName
        updateDetailView()
    }

    function forgetSelection() {
        table.currentIndex = -1
        currentPacket = null
        currentPacketString = ""
        currentPacketSatelliteName = ""
        updateDetailView()
    }

    function clearSelection() {
        packetTableModel.selectedRow = -1
        forgetSelection()
    }

    // A view is built for a new kind of packet, handed the packet before its bindings first run,
    // and kept while packets of its kind follow.
    function updateDetailView() {
        if (detailViewUrl === "")
            detailViewLoader.source = ""
        else if (detailViewLoader.source.toString() !== detailViewUrl)
            detailViewLoader.setSource(detailViewUrl, { "packet": currentPacket,
                                                        "historySatellite": describedSatellite(currentPacketSatelliteName).prefix })
        else if (detailViewLoader.item)
            detailViewLoader.item.packet = currentPacket
    }

    Component.onCompleted: {
        if (packetTableModel.selectedRow !== -1)
            table.currentIndex = packetTableModel.selectedRow
    }

    Connections {
        target: packetTableModel

        function onSelectedRowChanged(value) {
            if (value === -1)
                packetPage.forgetSelection()
            else
                table.currentIndex = value
        }
    }

    CustomTableView {
        id: table
        objectName: "packetTable"
        anchors {
            left: parent.left
            top: parent.top
            bottom: parent.bottom
            right: detailPane.visible ? detailPane.left : parent.right
            margins: packetPage.margin
        }
        model: packetTableModel
        headerModel: [
            { role: "timestamp", title: "Timestamp", width: 180, movable: false },
            { role: "source", title: "Source", width: 100, movable: false },
            { role: "type", title: "Type", width: 140, movable: false },
            { role: "encoding", title: "Encoding", width: 100, movable: false },
            { role: "satellite", title: "Satellite", width: 80, movable: false },
            { role: "rssi", title: "RSSI", width: 80, movable: false }
        ]

        onCurrentIndexChanged: packetPage.selectRow(currentIndex)
        Keys.onEscapePressed: packetPage.clearSelection()

        Image {
            objectName: "packetTableArt"
            z: -1
            anchors { left: parent.left; leftMargin: 50; right: parent.right; bottom: parent.bottom }
            height: Math.min(sourceSize.height, parent.height)
            source: "qrc:/images/tarn_art_notext_black.png"
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignHCenter
            verticalAlignment: Image.AlignBottom
            opacity: 0.07
            visible: satelliteChanger.satellites[mainWindow.currentSatellite].packetTableArt
        }
    }

    Item {
        id: detailPane
        objectName: "detailPane"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom; margins: packetPage.margin }
        // Between 200 and the window width - 200, also when the window is made narrower.
        width: Math.max(packetPage.minimumPaneWidth,
                        Math.min(packetPage.detailPaneWidth, packetPage.Window.width - packetPage.minimumPaneWidth))
        visible: packetTableModel.selectedRow !== -1

        MouseArea {
            objectName: "detailPaneResizer"
            anchors { right: parent.left; top: parent.top; bottom: parent.bottom }
            width: packetPage.margin
            cursorShape: Qt.SizeHorCursor
            property real pressX
            property real pressWidth
            onPressed: function (mouse) {
                pressX = mapToItem(packetPage, mouse.x, 0).x
                pressWidth = detailPane.width
            }
            onPositionChanged: function (mouse) {
                if (pressed)
                    packetPage.detailPaneWidth = pressWidth + pressX - mapToItem(packetPage, mouse.x, 0).x
            }
        }

        ColumnLayout {
            anchors.fill: parent

            RowLayout {
                Layout.alignment: Qt.AlignRight

                RoundButton {
                    id: copyButton
                    objectName: "copyMenuButton"
                    text: copyMenu.visible ? "▲" : "▼"
                    onClicked: copyMenu.open()

                    Menu {
                        id: copyMenu
                        objectName: "copyMenu"
                        y: copyButton.height

                        MenuItem {
                            objectName: "copyRawPacketItem"
                            text: "Copy raw packet to clipboard"
                            onTriggered: {
                                if (packetTableModel.selectedRow !== -1)
                                    packetTableModel.copyToClipboard(packetTableModel.selectedRow)
                            }
                        }
                    }
                }
                RoundButton {
                    objectName: "closeDetailsButton"
                    text: "×"
                    onClicked: packetPage.clearSelection()
                }
            }

            Loader {
                id: detailViewLoader
                objectName: "detailViewLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: packetPage.detailViewUrl !== ""
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: packetPage.detailViewName === ""

                TextArea {
                    objectName: "readableText"
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.NoWrap
                    font.family: defaultMonotypeFontFamily
                    font.pixelSize: 12
                    text: packetPage.currentPacketString
                }
            }
        }
    }
}
