import "../packets"

// The on-board computer: its housekeeping, the beacon's diagnostics and what each PCU bus feeds it.
SubsystemView {
    id: view

    // The OBC draws little: anything above this on a bus is worth a look.
    readonly property var consumptionOk: current_mA => current_mA <= 40
    readonly property var busRows: ["Timestamp", "OBC1 consumption", "OBC2 consumption"]

    title: "Latest data about the on-board computer (OBC)"
    model: rowsOf([obcRows, diagRows, bus1, bus2])

    ObcRows { id: obcRows; packet: view.telemetry3packet; layoutPA: view.layoutPA; statusRows: true }
    DiagRows { id: diagRows; key: "OBC"; diag: view.telemetry4packet.diag; layoutPA: view.layoutPA; leftOut: ["COM uptime"] }
    PcuBusRows { id: bus1; key: "PCU1-Bus"; fields: "pcu.bus1"; bus: view.telemetry2packet.bus1; only: view.busRows; consumptionOk: view.consumptionOk }
    PcuBusRows { id: bus2; key: "PCU2-Bus"; fields: "pcu.bus2"; bus: view.telemetry2packet.bus2; only: view.busRows; consumptionOk: view.consumptionOk }
}
