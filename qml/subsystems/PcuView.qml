import gs.station 1.0
import "../packets"

// The power control units; HUX-1's batteries have a view of their own (BatteryView).
SubsystemView {
    title: "Latest data about the power control unit (PCU)"
    model: rowsOf(sections.groups)

    PcuSections {
        id: sections
        packet: telemetry2packet
        batterySections: satellite.satellite !== SatelliteChanger.HUX1
    }
}
