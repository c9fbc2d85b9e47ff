import "../packets"

// The communication subsystem: COM's own telemetry, then what the OBC measures of it. Only TARN-1's
// beacon tells COM's uptime.
SubsystemView {
    id: view

    title: "Latest data about the communication subsystem (COM)"
    model: rowsOf([comRows, obcCurrents, uptime, obcLink])

    ComRows { id: comRows; com: view.telemetry3packet.com; layoutPA: view.layoutPA }
    ObcRows {
        id: obcCurrents
        packet: view.telemetry3packet
        layoutPA: view.layoutPA
        statusRows: true
        only: ["Timestamp", "COM TX current (avg)", "COM RX current (avg)"]
    }
    DiagRows { id: uptime; key: "OBC"; diag: view.telemetry4packet.diag; layoutPA: view.layoutPA; only: ["COM uptime"] }
    ObcRows {
        id: obcLink
        packet: view.telemetry3packet
        layoutPA: view.layoutPA
        statusRows: true
        only: ["COM TX power level", "COM TX data rate", "COM1 limiter", "COM2 limiter"]
    }
}
