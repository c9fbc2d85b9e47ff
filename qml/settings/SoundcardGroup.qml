import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Soundcard" group of the settings page: sound-card demodulation and the waterfall panel's
// visibility, the waterfall's saved choices, and the reports of a failing audio input. Capture
// itself belongs to the waterfall panel (audioInWaterfall), whose item owns the sampler.
GroupBox {
    id: soundcardGroup
    objectName: "soundcardGroup"

    // The settings page: its message box.
    property var page
    readonly property alias demodulating: demodulateSwitch.checked
    // The box the main window's bottom-section menu entries act on.
    readonly property alias showWaterfallBox: showWaterfallBox

    function save() {
        settingsHolder.wdn = audioInWaterfall.deviceName !== "" ? audioInWaterfall.deviceName
                                                                : "unspecified"
        settingsHolder.wac = audioInWaterfall.adaptiveColoring
        settingsHolder.wsf = audioInWaterfall.scalingValue
        settingsHolder.wsc = audioInWaterfall.samplesToWait
        settingsHolder.sswos = showWaterfallBox.checked
        settingsHolder.ssrec = recordSwitch.checked
    }

    function fail(logLine, title, text) {
        audioInWaterfall.stopPlot()
        demodulateSwitch.checked = false
        logger.writeToLog(logLine)
        page.showError(title, text)
    }
    function deviceFailed() {
        fail("Audio error: The device could not be started.", "Error with sound card",
             "We couldn't start the audio input device.\nPlease verify that audio input is "
             + "configured correctly on your computer and it supports 44100Hz, then retry the operation.")
    }

    title: "Soundcard"

    Connections {
        target: settingsHandler

        function onLoadSoundcardSettings(showWaterfallOnStartup) {
            showWaterfallBox.checked = showWaterfallOnStartup
            recordSwitch.checked = settingsHolder.ssrec
        }
        function onLoadWaterfallSettings(deviceName, adaptiveColoring, scalingFactor, sampleCount) {
            audioInWaterfall.selectDevice(deviceName)
            audioInWaterfall.scalingValue = scalingFactor >= 0 && scalingFactor <= 99999 ? scalingFactor : 100
            audioInWaterfall.adaptiveColoring = adaptiveColoring
            audioInWaterfall.selectSampleCount(sampleCount)
        }
    }

    Connections {
        target: messageProxy

        function onAudioDeviceDisconnected() {
            soundcardGroup.fail("Audio error: The device has been disconnected during operation.",
                                "Error with audio device",
                                "The audio device has been disconnected.\nPlease verify that it is "
                                + "connected properly and retry the operation.")
        }
        function onAudioDeviceFailed() {
            soundcardGroup.deviceFailed()
        }
    }

    // Each time demodulation starts with "Record" on, or "Record" is switched on while
    // demodulating, a new recording begins.
    Binding {
        target: soundCardDemodulator
        property: "recording"
        value: recordSwitch.checked && demodulateSwitch.checked
    }

    Connections {
        target: soundCardDemodulator

        // Demodulation goes on without the recording.
        function onRecordingFailed(message) {
            logger.writeToLog("Audio error: " + message)
            soundcardGroup.page.showError("Error with sound card - Recording", message)
        }
    }

    // A start on a device that cannot capture is the same failure, though no warning reports it.
    Connections {
        target: audioInWaterfall

        function onCaptureFailed() {
            soundcardGroup.deviceFailed()
        }
    }

    RowLayout {
        spacing: 10

        Switch {
            id: demodulateSwitch
            objectName: "demodulateSoundcardSwitch"
            enabled: deviceDiscovery.audioDeviceCount > 0
            text: enabled ? "Demodulate soundcard"
                          : "Demodulate soundcard is only allowed if an audio device is connected"
            palette.text: enabled ? soundcardGroup.palette.text : "red"
            onCheckedChanged: {
                if (checked)
                    audioInWaterfall.startDemodulation()
                else
                    audioInWaterfall.stopDemodulation()
            }
        }
        Switch {
            id: recordSwitch
            objectName: "soundcardRecordSwitch"
            text: "Record"
            HoverToolTip {
                text: "Records the demodulated sound as SigMF in the folder \"recordings\""
            }
        }
        ReceiverChoice {
            comboName: "soundcardReceiverCombo"
            page: soundcardGroup.page
        }
        CheckBox {
            id: showWaterfallBox
            objectName: "showWaterfallBox"
            text: "Show waterfall"
            checked: true
            onCheckedChanged: if (!checked) audioInWaterfall.stopPlot()
        }
    }
}
