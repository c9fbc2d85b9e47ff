import "../packets"

// The two total ionizing dose sensors of TARN-1 and TARN-P.
SubsystemView {
    id: view

    title: "Latest data about the total ionizing dose sensor (TID)"
    model: rowsOf([tid1, tid2])

    TidRows { id: tid1; key: "TID1"; fields: "onboard.tid1"; tid: view.telemetry3packet.tid1 }
    TidRows { id: tid2; key: "TID2"; fields: "onboard.tid2"; tid: view.telemetry3packet.tid2 }
}
