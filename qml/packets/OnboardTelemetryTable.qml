// Telemetry 3: the on-board computer, COM and, where the satellite carries them, the two dose
// sensors.
PacketDetailsTable {
    id: view

    property bool layoutPA
    property bool tidSections: true

    rangesShown: false
    model: rowsOf([leading, obcRows, comRows].concat(tidSections ? [tid1, tid2] : []))

    LeadingRows { id: leading; packet: view.packet }
    ObcRows { id: obcRows; packet: view.packet; layoutPA: view.layoutPA }
    ComRows { id: comRows; com: view.packet.com; layoutPA: view.layoutPA }
    TidRows { id: tid1; key: "TID1"; fields: "onboard.tid1"; tid: view.packet.tid1 }
    TidRows { id: tid2; key: "TID2"; fields: "onboard.tid2"; tid: view.packet.tid2 }
}
