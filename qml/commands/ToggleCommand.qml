import t1obc 1.0

CommandForm {
    id: form

    function updatePacket() {
        packet.toggleType = unit.value
    }

    title: "Toggle command"
    description: "This command tells the satellite to toggle between the redundant pairs of the specified unit."

    UnitChoice {
        id: unit
        width: form.width
        label: "Toggle what?"
        labelWidth: form.leftColumnWidth
        comboObjectName: "toggleTypeCombo"
        initialIndex: form.packet ? form.packet.toggleType : 0
        entries: [
            { text: "None", value: OBC.UplinkToggleType_None, explanation: "Doesn't toggle anything." },
            { text: "SDC", value: OBC.UplinkToggleType_SDC, explanation: "Toggles the current step-down converter (SDC) chain." },
            { text: "OBC", value: OBC.UplinkToggleType_OBC, explanation: "Toggles the current on-board computer (OBC)." },
            { text: "COM", value: OBC.UplinkToggleType_COM, explanation: "Toggles the current communication subsystem (COM)." }
        ]
    }
}
