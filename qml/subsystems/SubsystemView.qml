import gs.station 1.0
import "../packets"

// What every subsystem view of the Status tab shares: its heading, and the last packet of each kind
// that the main window keeps for the selected satellite (empty packets until one arrives).
PacketDetailsTable {
    property string title
    readonly property var satellite: satelliteChanger.satellites[mainWindow.currentSatellite]
    // TARN-P and HUX-1 share the record layouts marked PA.
    readonly property bool layoutPA: satellite.satellite !== SatelliteChanger.TARN1
    readonly property string slotSuffix: "packet_" + satellite.viewFolder

    historySatellite: satellite.prefix

    property var telemetry1packet: mainWindow["lastTelemetry1" + slotSuffix]
    property var telemetry2packet: mainWindow["lastTelemetry2" + slotSuffix]
    property var telemetry3packet: mainWindow["lastTelemetry3" + slotSuffix]
    property var telemetry4packet: mainWindow["lastTelemetry4" + slotSuffix]
    property var telemetry5packet: mainWindow.lastTelemetry5packet_hux1
}
