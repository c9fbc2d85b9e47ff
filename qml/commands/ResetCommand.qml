import QtQuick 2.15
import t1obc 1.0

CommandForm {
    id: form

    function updatePacket() {
        packet.resetType = unit.value
    }

    title: "Reset command"
    description: "This command tells the satellite to reset the specified unit."

    UnitChoice {
        id: unit
        width: form.width
        label: "Reset what?"
        labelWidth: form.leftColumnWidth
        comboObjectName: "resetTypeCombo"
        explanationFormat: Text.RichText
        initialIndex: form.packet ? form.packet.resetType : 0
        entries: [
            { text: "None", value: OBC.UplinkResetType_None, explanation: "Doesn't reset anything." },
            { text: "PCU", value: OBC.UplinkResetType_PCU, explanation: "Resets both power control units (PCU), which will effectively reboot the whole satellite." },
            { text: "OBC", value: OBC.UplinkResetType_OBC, explanation: "Resets the current on-board computer (OBC)." },
            { text: "COM", value: OBC.UplinkResetType_COM, explanation: "Resets the current communication subsystem (COM)." },
            { text: "TID", value: OBC.UplinkResetType_TID, explanation: "Resets both total ionizing dose sensors (TID)." }
        ]
    }
}
