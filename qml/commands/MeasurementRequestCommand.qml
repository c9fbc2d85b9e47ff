import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

CommandForm {
    id: form

    // The intervals are single bytes: seconds up to 255, tenths of a second up to 25.5 s.
    function updatePacket() {
        packet.measurementIdentifier = idSpin.value
        packet.startTimestamp = measurementTime.when
        packet.durationMinutes = durationSpin.value
        const pcu = packet.pcu
        pcu.usePcu2 = pcu2Switch.checked ? 1 : 0
        packet.pcu = pcu
    }

    title: "Measurement request command"
    description: "Tells the satellite to execute a universal measurement at the given time with the given parameters."

    FormRow {
        label: "Meas. ID"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: idSpin
            objectName: "measurementIdSpin"
            from: 1
            to: 65535
            editable: true
            value: form.packet ? form.packet.measurementIdentifier : 1
        }
    }
    CommandTimeRow {
        id: measurementTime
        objectName: "measurementTimeRow"
        caption: "Meas. time"
        labelWidth: form.leftColumnWidth
        timestamp: form.packet ? form.packet.startTimestamp : 0
    }
    FormRow {
        label: "Duration"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: durationSpin
            objectName: "durationSpin"
            from: 1
            to: 65535
            editable: true
            value: form.packet ? form.packet.durationMinutes : 1
        }
        Label {
            text: "minutes"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    TabBar {
        id: groupTabs
        objectName: "measurementTabs"
        width: form.width

        Repeater {
            model: ["Solar", "PCU", "MPU", "OBC / COM"]

            TabButton { text: modelData }
        }
    }
    StackLayout {
        width: form.width
        currentIndex: groupTabs.currentIndex

        MeasurementGroupTab {
            form: form
            objectPrefix: "solar"
            collectText: "Collect Solar data"
            intervalStep: 5
            intervalField: "intervalSolarSec"
            selectionField: "solar"
            selections: [
                { text: "Temperature", field: "selectTemperature" },
                { text: "Light sensor", field: "selectLightSensor" },
                { text: "Input current", field: "selectInputCurrent" },
                { text: "Input voltage", field: "selectInputVoltage" },
                { text: "Output current", field: "selectOutputCurrent" },
                { text: "Output voltage", field: "selectOutputVoltage" },
                { text: "Timestamp", field: "selectTimestamp" }
            ]
        }
        Column {
            spacing: 10

            Switch {
                id: pcu2Switch
                objectName: "usePcu2Switch"
                text: "Use PCU2"
                checked: form.packet ? form.packet.pcu.usePcu2 !== 0 : false
            }
            MeasurementGroupTab {
                form: form
                objectPrefix: "pcu"
                collectText: "Collect PCU data"
                intervalStep: 5
                intervalField: "intervalPcuSec"
                selectionField: "pcu"
                selections: [
                    { text: "SDC1 input current", field: "selectSdc1InputCurrent" },
                    { text: "SDC1 output current", field: "selectSdc1OutputCurrent" },
                    { text: "SDC1 output voltage", field: "selectSdc1OutputVoltage" },
                    { text: "SDC2 input current", field: "selectSdc2InputCurrent" },
                    { text: "SDC2 output current", field: "selectSdc2OutputCurrent" },
                    { text: "SDC2 output voltage", field: "selectSdc2OutputVoltage" },
                    { text: "Regulated bus voltage", field: "selectRegulatedBusVoltage" },
                    { text: "Unregulated bus voltage", field: "selectUnregulatedBusVoltage" },
                    { text: "OBC1 current", field: "selectObc1Current" },
                    { text: "OBC2 current", field: "selectObc2Current" },
                    { text: "Battery voltage", field: "selectBatteryVoltage" },
                    { text: "Battery charge current", field: "selectBatteryChargeCurrent" },
                    { text: "Battery discharge current", field: "selectBatteryDischargeCurrent" },
                    { text: "Battery charge enabled", field: "selectBatteryChargeEnabled" },
                    { text: "Battery discharge enabled", field: "selectBatteryDischargeEnabled" }
                ]
            }
        }
        MeasurementGroupTab {
            form: form
            objectPrefix: "mpu"
            collectText: "Collect MPU data"
            intervalText: "Interval in milliseconds"
            intervalStep: 100
            intervalMaximum: 25500
            intervalScale: 100
            collectingMinimum: 100
            intervalField: "intervalMpuDecisec"
            selectionField: "mpu"
            selections: [
                { text: "MPU1 temperature", field: "selectMpu1Temperature" },
                { text: "MPU1 gyroscope", field: "selectMpu1Gyroscope" },
                { text: "MPU1 magnetometer", field: "selectMpu1Magnetometer" },
                { text: "MPU2 temperature", field: "selectMpu2Temperature" },
                { text: "MPU2 gyroscope", field: "selectMpu2Gyroscope" },
                { text: "MPU2 magnetometer", field: "selectMpu2Magnetometer" }
            ]
        }
        MeasurementGroupTab {
            form: form
            objectPrefix: "obcCom"
            collectText: "Collect OBC/COM data"
            intervalField: "intervalObcComSec"
            selectionField: "obcCom"
            selections: [
                { text: "RTCC1 temperature", field: "selectRtcc1Temperature" },
                { text: "RTCC2 temperature", field: "selectRtcc2Temperature" },
                { text: "OBC temperature", field: "selectObcTemperature" },
                { text: "COM current", field: "selectComCurrent" },
                { text: "EPS2A temperature#1", field: "selectEps2aTemperature1" },
                { text: "EPS2A temperature#2", field: "selectEps2aTemperature2" },
                { text: "COM voltage", field: "selectComVoltage" },
                { text: "COM temperature", field: "selectComTemperature" },
                { text: "Spectrum temperature", field: "selectSpectrumTemperature" }
            ]
        }
    }
}
