import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    readonly property bool fromBattery: howCombo.currentIndex === 0

    function updatePacket() {
        if (fromBattery) {
            packet.batteryPwmTime = dischargeSpin.value
            packet.capacitorPwmChargeTime = 0
            packet.capacitorPwmDischargeTime = 0
        } else {
            packet.batteryPwmTime = 0
            packet.capacitorPwmChargeTime = chargeSpin.value
            packet.capacitorPwmDischargeTime = dischargeSpin.value
        }
    }

    title: "Open antenna command"
    description: "This command tells the satellite to attempt to open its antenna."

    FormRow {
        label: "How?"
        labelWidth: form.leftColumnWidth

        ComboBox {
            id: howCombo
            objectName: "howCombo"
            implicitWidth: 250
            model: ["Battery", "Battery and capacitors"]
            currentIndex: form.packet && form.packet.batteryPwmTime !== 0 ? 0 : 1
        }
    }
    FormRow {
        label: "Charge time [ms]"
        labelWidth: form.leftColumnWidth
        visible: !form.fromBattery

        SpinBox {
            id: chargeSpin
            objectName: "chargeTimeSpin"
            from: 1000
            to: 3600000
            editable: true
            value: form.packet ? form.packet.capacitorPwmChargeTime : from
        }
    }
    FormRow {
        label: "Discharge time [ms]"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: dischargeSpin
            objectName: "dischargeTimeSpin"
            from: 1000
            to: 20000
            editable: true
            value: !form.packet ? from
                   : form.packet.batteryPwmTime !== 0 ? form.packet.batteryPwmTime
                   : form.packet.capacitorPwmDischargeTime
        }
    }
}
