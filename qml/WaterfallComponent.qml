import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import gs.station 1.0

// The sound-card waterfall panel at the bottom of the main window: the input device, the plot
// and its colouring, the spectrum with a frequency ruler and colour bar, and the FFT size. The
// settings page starts sound-card demodulation through it, since the waterfall item owns capture.
Item {
    id: panel

    // Aliases the settings page saves and loads.
    property alias deviceIndex: deviceCombo.currentIndex
    property alias deviceModel: deviceCombo.model
    readonly property alias deviceName: deviceCombo.currentText
    property alias adaptiveColoring: adaptiveSwitch.checked
    property alias scalingValue: scalingSpin.value
    readonly property alias samplesToWait: waterfall.samplesToWait
    property alias sampleCountButtons: sampleCountGroup.buttons
    readonly property alias plotting: plotSwitch.checked

    // Capture could not be started on the chosen device (the plot or demodulation stays off).
    signal captureFailed()

    readonly property var sampleCounts: [1024, 2048, 4096, 8192]
    property string chosenDevice: ""
    // The ruler appears once the plot has run.
    property bool plotHasRun: false
    // For the colour bar; the item goes first when the program ends.
    readonly property real minValue: waterfall ? waterfall.minValue : 0
    readonly property real maxValue: waterfall ? waterfall.maxValue : 0

    function startDemodulation() {
        const running = waterfall.startPackets(deviceCombo.currentIndex)
        if (!running)
            captureFailed()
        return running
    }
    function stopDemodulation() {
        waterfall.stopPackets()
    }
    function startPlot() {
        plotSwitch.checked = true
    }
    function stopPlot() {
        plotSwitch.checked = false
    }
    // Selects the device of that name, or the first; again whenever the list is read anew.
    function selectDevice(name) {
        chosenDevice = name
        // An empty name would find the system's nameless null input.
        const row = name !== "" ? deviceCombo.find(name) : -1
        deviceCombo.currentIndex = deviceCombo.count > 0 ? Math.max(row, 0) : -1
    }
    // Selects the button of a sample count; any other count selects 1024.
    function selectSampleCount(count) {
        const index = sampleCounts.indexOf(count)
        sampleCountGroup.buttons[index >= 0 ? index : 0].checked = true
    }

    // A new list loses the combo's choice; the device list is read anew on every hot-plug event.
    Connections {
        target: deviceDiscovery.audioDevices
        function onModelReset() {
            Qt.callLater(panel.selectDevice, panel.chosenDevice)
        }
    }

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight

    ColumnLayout {
        id: layout
        spacing: 4

        RowLayout {
            spacing: 10

            ComboBox {
                id: deviceCombo
                objectName: "audioDeviceCombo"
                Layout.preferredWidth: 275
                model: deviceDiscovery.audioDevices
                textRole: "display"
                enabled: !plotSwitch.checked && deviceDiscovery.audioDeviceCount > 0
                onActivated: panel.chosenDevice = currentText
            }
            Switch {
                id: plotSwitch
                objectName: "plotSwitch"
                text: "Plot"
                onCheckedChanged: {
                    if (!checked) {
                        if (waterfall.isWaterfallActive)
                            waterfall.stopWaterfall()
                    } else if (waterfall.startWaterfall(deviceCombo.currentIndex)) {
                        panel.plotHasRun = true
                    } else {
                        checked = false
                        panel.captureFailed()
                    }
                }
            }
            Switch {
                id: adaptiveSwitch
                objectName: "adaptiveColoringSwitch"
                text: "Adaptive coloring"
                checked: true
                onCheckedChanged: {
                    const plotting = plotSwitch.checked
                    plotSwitch.checked = false
                    waterfall.setAdaptiveColoring(checked)
                    plotSwitch.checked = plotting
                }
            }
            Label {
                text: "Scaling factor"
                enabled: !adaptiveSwitch.checked
            }
            SpinBox {
                id: scalingSpin
                objectName: "scalingFactorSpin"
                from: 0
                to: 99999
                stepSize: 10
                value: 100
                editable: true
                enabled: !adaptiveSwitch.checked
            }
        }

        RowLayout {
            spacing: 10

            Waterfall {
                id: waterfall
                objectName: "waterfallObject"
                Layout.preferredWidth: 504
                Layout.preferredHeight: 150
                sensitivity: scalingSpin.value / 100
                // Follows the item, which stops by itself when the FFT size changes.
                onIsWaterfallActiveChanged: if (!isWaterfallActive) plotSwitch.checked = false

                Item {
                    id: ruler
                    objectName: "frequencyRuler"
                    anchors.fill: parent
                    visible: panel.plotHasRun

                    Repeater {
                        model: 14
                        Item {
                            x: index * 37.111
                            width: 37.111
                            height: ruler.height

                            Rectangle { width: 1; height: 8; color: "#b0ffffff" }
                            Rectangle { x: 1; width: 1; height: 8; color: "#d0000000" }
                            Text {
                                objectName: "rulerLabel"
                                x: 2 + height
                                y: 10
                                rotation: 90
                                transformOrigin: Item.TopLeft
                                text: (index * 200 + 300) + " Hz"
                                color: "white"
                                style: Text.Outline
                                styleColor: "black"
                                font.pixelSize: 9
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "colourBar"
                visible: adaptiveSwitch.checked
                spacing: 2

                Label {
                    objectName: "colourBarTopLabel"
                    text: "Max: " + panel.maxValue.toFixed(1) + " dB"
                }
                Rectangle {
                    width: 20
                    height: 150
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#FF0000" }
                        GradientStop { position: 1 / 7; color: "#FF8000" }
                        GradientStop { position: 2 / 7; color: "#FFFF00" }
                        GradientStop { position: 3 / 7; color: "#00FF00" }
                        GradientStop { position: 4 / 7; color: "#00FF80" }
                        GradientStop { position: 5 / 7; color: "#00FFFF" }
                        GradientStop { position: 6 / 7; color: "#0080FF" }
                        GradientStop { position: 1; color: "#0000FF" }
                    }
                }
                Label {
                    objectName: "colourBarBottomLabel"
                    text: "Min: " + panel.minValue.toFixed(1) + " dB"
                }
            }

            GroupBox {
                title: "Sample count"
                Layout.alignment: Qt.AlignTop

                ButtonGroup { id: sampleCountGroup }
                ColumnLayout {
                    spacing: 0
                    Repeater {
                        model: panel.sampleCounts
                        RadioButton {
                            objectName: "sampleCount" + modelData
                            text: modelData
                            checked: modelData === 4096
                            ButtonGroup.group: sampleCountGroup
                            onCheckedChanged: if (checked) waterfall.samplesToWait = modelData
                        }
                    }
                }
            }
        }
    }
}
