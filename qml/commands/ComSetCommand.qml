import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    // The sixteen transmit power steps: four with a known power, the others by their code.
    readonly property var powerLevels: {
        const known = { 0: "10 mW (0x00)", 7: "25 mW (0x07)", 13: "50 mW (0x0D)", 15: "100 mW (0x0F)" }
        const levels = []
        for (let code = 0; code < 16; code++)
            levels.push(known[code] || "?? mW (0x" + code.toString(16).toUpperCase().padStart(2, "0") + ")")
        return levels
    }

    function updatePacket() {
        packet.txDataRate = rateCombo.currentIndex
        packet.txPowerLevel = powerCombo.currentIndex
    }

    title: "Set communication parameters command"
    description: "This command sets the communication parameters of telemetry packets."

    FormRow {
        label: "Data rate"
        labelWidth: form.leftColumnWidth

        DataRateCombo {
            id: rateCombo
            objectName: "dataRateCombo"
            currentIndex: form.packet ? form.packet.txDataRate : 0
        }
    }
    FormRow {
        label: "Power level"
        labelWidth: form.leftColumnWidth

        ComboBox {
            id: powerCombo
            objectName: "powerLevelCombo"
            implicitWidth: 200
            model: form.powerLevels
            currentIndex: form.packet ? form.packet.txPowerLevel : 0
        }
    }
}
