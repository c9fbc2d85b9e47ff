import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Software Defined Radio" group of the settings page: starts and stops demodulation from an
// RTL-SDR dongle with its tuning choices, mirrors them to the saved settings and reports the
// receiver's failures. Tuning can be changed only while the receiver is stopped.
GroupBox {
    id: sdrGroup
    objectName: "sdrGroup"

    // The settings page: its message box and its compact layout.
    property var page
    // Demodulation has been asked for and has not failed.
    readonly property alias demodulating: sdrSwitch.checked
    // Where a user who cannot start the dongle finds help; the log line and the message box
    // both quote it.
    readonly property string quickStartGuide: "The RTL-SDR quick start guide for Windows: "
                                              + "https://www.rtl-sdr.com/rtl-sdr-quick-start-guide/"

    function save() {
        settingsHolder.sdroffs = offsetSpin.value
        settingsHolder.sdrppm = ppmSpin.value
        settingsHolder.sdradft = dopplerCorrection.checked
        settingsHolder.sdrdf = dopplerSpin.value
        settingsHolder.sdrrec = recordSwitch.checked
    }

    function fail(title, text, logLine) {
        sdrSwitch.checked = false
        logger.writeToLog(logLine)
        page.showError("Error with SDR - " + title, text)
    }

    // A saved value outside the control's range is not trusted.
    function withinRange(value, limit) {
        return value >= -limit && value <= limit ? value : 0
    }

    title: "Software Defined Radio"

    Connections {
        target: settingsHandler

        function onLoadSDRSettings(offset, PPM, autoDFTrack, DF) {
            offsetSpin.value = sdrGroup.withinRange(offset, offsetSpin.to)
            ppmSpin.value = sdrGroup.withinRange(PPM, ppmSpin.to)
            dopplerSpin.value = sdrGroup.withinRange(DF, dopplerSpin.to)
            dopplerCorrection.checked = autoDFTrack
            recordSwitch.checked = settingsHolder.sdrrec
        }
    }

    Connections {
        target: sdrThread

        function onCannotConnectToSDRSignal() {
            sdrGroup.fail("Couldn't start SDR",
                          "We couldn't start the SDR.\nPlease verify that it is connected properly "
                          + "and is not used by any other process.\n"
                          + "You may need to install some drivers and configure the device.\n\n"
                          + sdrGroup.quickStartGuide + "\n\nYou may also need to refresh the device list.",
                          "SDR error: No valid device was found. Make sure it is connected and the "
                          + "necessary drivers are installed! " + sdrGroup.quickStartGuide)
        }
        function onSdrDisconnected() {
            sdrGroup.fail("SDR has been disconnected",
                          "The SDR has been disconnected.\nPlease verify that it is connected properly "
                          + "and is not used by any other process.",
                          "SDR error: The SDR was disconnected during operation.")
        }
        // Reception goes on without the recording.
        function onRecordingFailed(message) {
            logger.writeToLog("SDR error: " + message)
            sdrGroup.page.showError("Error with SDR - Recording", message)
        }
        function onInvalidSdrDeviceIndex() {
            sdrGroup.fail("Invalid device",
                          "You have attempted to start a non-existent SDR device. Please refresh the "
                          + "device list and try again.",
                          "SDR error: SDR was attempted to start with an invalid index.")
        }
    }

    ColumnLayout {
        width: parent.width
        Switch {
            id: sdrSwitch
            objectName: "sdrSwitch"
            Layout.fillWidth: true
            enabled: deviceCombo.count > 0
            text: enabled ? "Demodulate Software Defined Radio"
                          : "SDR demodulation is only allowed if a device is connected. "
                            + "Refresh the devices after connecting one."
            palette.text: enabled ? sdrGroup.palette.text : "red"
            onCheckedChanged: {
                if (!checked) {
                    sdrThread.stopReading()
                } else if (deviceCombo.currentIndex < 0) {
                    checked = false
                    sdrGroup.page.showError("Error with SDR - No device chosen",
                                            "Please pick a device before starting the operation.")
                } else {
                    sdrThread.startReading(deviceCombo.currentIndex, ppmSpin.value,
                                           offsetSpin.value, dopplerSpin.value,
                                           dopplerCorrection.checked)
                }
            }
        }

        ReceiverChoice {
            comboName: "sdrReceiverCombo"
            page: sdrGroup.page
        }

        Switch {
            id: recordSwitch
            objectName: "sdrRecordSwitch"
            text: "Record"
            enabled: !sdrSwitch.checked
            onCheckedChanged: sdrThread.record = checked
            HoverToolTip {
                text: "Records each reception as SigMF in the folder \"recordings\""
            }
        }

        RowLayout {
            spacing: 10

            CheckBox {
                id: dopplerCorrection
                objectName: "sdrDopplerCorrection"
                text: "Doppler correction"
                enabled: !sdrSwitch.checked
            }
            Label { text: "Device" }
            ComboBox {
                id: deviceCombo
                objectName: "sdrDeviceCombo"
                Layout.preferredWidth: 275
                model: sdrThread.sdrDevices
                textRole: "display"
                enabled: !sdrSwitch.checked
            }
            Button {
                objectName: "sdrRefreshButton"
                text: "Refresh devices"
                onClicked: sdrThread.refreshSdrDevices()
                HoverToolTip {
                    text: "Refresh the list of SDR devices you have connected to your computer"
                }
            }
        }

        GridLayout {
            columns: sdrGroup.page && sdrGroup.page.compactLayout ? 2 : 6
            columnSpacing: 10
            enabled: !sdrSwitch.checked

            Label { text: "Error [PPM]" }
            SpinBox {
                id: ppmSpin
                objectName: "sdrPpmSpin"
                from: -225
                to: 225
                editable: true
                HoverToolTip { text: "Allows you to set the PPM of your particular device." }
            }
            Label { text: "Offset [Hz]" }
            HertzSpinBox {
                id: offsetSpin
                objectName: "sdrOffsetSpin"
                HoverToolTip { text: "Adds a constant frequency offset to the SDR's frequency." }
            }
            Label { text: "Doppler frequency [Hz]" }
            HertzSpinBox {
                id: dopplerSpin
                objectName: "sdrDopplerSpin"
                enabled: !dopplerCorrection.checked
                onValueChanged: sdrThread.setDopplerFrequency(value)
                HoverToolTip { text: "Manual doppler input that is enabled when tracking is not on." }
            }
        }
    }
}
