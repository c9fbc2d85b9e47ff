import QtQml 2.15

// The four battery panels of a HUX-1 Telemetry 3/3 packet, each read with its own calibration set;
// panels 3 and 4 also check their battery current.
QtObject {
    id: sections

    property var packet
    readonly property var groups: [panel1, panel2, panel3, panel4]

    property BatteryPanelRows panel1: BatteryPanelRows { key: "P1"; panel: sections.packet.panel1; calibration: 0; fields: "battery.panel1" }
    property BatteryPanelRows panel2: BatteryPanelRows { key: "P2"; panel: sections.packet.panel2; calibration: 1; fields: "battery.panel2" }
    property BatteryPanelRows panel3: BatteryPanelRows { key: "P3"; panel: sections.packet.panel3; calibration: 2; fields: "battery.panel3" }
    property BatteryPanelRows panel4: BatteryPanelRows { key: "P4"; panel: sections.packet.panel4; calibration: 3; fields: "battery.panel4" }
}
