import QtQuick 2.15
import QtQuick.Controls 2.15

CommandForm {
    id: form

    // The measurement ranges; "Custom" holds whatever the boxes were set to by hand.
    property var presets: [
        { name: "Custom", start: 460000000, stop: 880000000, rbw: 5 },
        { name: "DVB-T", start: 460000000, stop: 860000000, rbw: 8 },
        { name: "GSM-900", start: 824000000, stop: 960000000, rbw: 6 },
        { name: "ISM-100", start: 144000000, stop: 146000000, rbw: 2 },
        { name: "ISM-400", start: 432000000, stop: 438000000, rbw: 2 },
        { name: "Air", start: 119000000, stop: 137000000, rbw: 5 }
    ]
    readonly property int stepSize: Math.pow(2, rbwSpin.value) * 1500 / 4
    // While a preset fills the boxes, their changes are not edits.
    property bool applyingPreset: false

    function presetIndexOf(start, stop, rbw) {
        for (let i = 1; i < presets.length; i++) {
            if (presets[i].start === start && presets[i].stop === stop && presets[i].rbw === rbw)
                return i
        }
        return 0
    }

    function applyPreset(index) {
        const preset = presets[index]
        applyingPreset = true
        stopSpin.value = preset.stop // first: the start box bounds the stop box
        startSpin.value = preset.start
        stopSpin.value = preset.stop
        rbwSpin.value = preset.rbw
        applyingPreset = false
    }

    // A box changed by hand away from the selected preset makes the range a custom one.
    function boxEdited() {
        if (applyingPreset || presetCombo.currentIndex <= 0)
            return
        const preset = presets[presetCombo.currentIndex]
        if (startSpin.value === preset.start && stopSpin.value === preset.stop
                && rbwSpin.value === preset.rbw)
            return
        presets[0] = { name: "Custom", start: startSpin.value, stop: stopSpin.value, rbw: rbwSpin.value }
        presetCombo.currentIndex = 0
    }

    function updatePacket() {
        packet.measurementIdentifier = idSpin.value
        if (sendNowSwitch.checked)
            packet.startTimestamp = 0
        else
            packet.startTimestamp = measurementTime.when !== 0 ? measurementTime.when
                                                               : Math.floor(Date.now() / 1000)
        packet.startFrequency = startSpin.value
        packet.stopFrequency = stopSpin.value
        packet.rbw = rbwSpin.value
        packet.stepSize = stepSize
    }

    title: "Spectrum analyzer start command"
    description: "Tells the satellite to execute a spectrum measurement at the given time with the given parameters."

    onPacketChanged: {
        if (!packet)
            return
        const index = presetIndexOf(packet.startFrequency, packet.stopFrequency, packet.rbw)
        if (index === 0)
            presets[0] = { name: "Custom", start: packet.startFrequency, stop: packet.stopFrequency,
                           rbw: packet.rbw }
        presetCombo.currentIndex = index
        applyPreset(index)
    }

    FormRow {
        label: "Meas. ID"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: idSpin
            objectName: "measurementIdSpin"
            from: 0
            to: 65535
            editable: true
            value: form.packet ? form.packet.measurementIdentifier : 0
        }
    }
    FormRow {
        label: "Send now"
        labelWidth: form.leftColumnWidth

        Switch {
            id: sendNowSwitch
            objectName: "sendNowSwitch"
            checked: true
        }
    }
    CommandTimeRow {
        id: measurementTime
        objectName: "measurementTimeRow"
        caption: "Meas. time"
        labelWidth: form.leftColumnWidth
        visible: !sendNowSwitch.checked
        timestamp: form.packet ? form.packet.startTimestamp : 0
    }
    FormRow {
        label: "Preset"
        labelWidth: form.leftColumnWidth

        ComboBox {
            id: presetCombo
            objectName: "presetCombo"
            implicitWidth: 200
            model: form.presets.map(preset => preset.name)
            onActivated: form.applyPreset(index)
        }
    }
    FormRow {
        label: "Start freq. [Hz]"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: startSpin
            objectName: "startFrequencySpin"
            implicitWidth: 200
            from: 119000000
            to: 959999999
            editable: true
            onValueChanged: form.boxEdited()
        }
    }
    FormRow {
        label: "Stop freq. [Hz]"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: stopSpin
            objectName: "stopFrequencySpin"
            implicitWidth: 200
            from: startSpin.value + 1
            to: 960000000
            editable: true
            onValueChanged: form.boxEdited()
        }
    }
    FormRow {
        label: "RBW"
        labelWidth: form.leftColumnWidth

        SpinBox {
            id: rbwSpin
            objectName: "rbwSpin"
            from: 0
            to: 9
            editable: true
            onValueChanged: form.boxEdited()
        }
    }
    FormRow {
        label: "Step size"
        labelWidth: form.leftColumnWidth

        Label {
            objectName: "stepSizeText"
            text: form.stepSize
        }
    }
}
