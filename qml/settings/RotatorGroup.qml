import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Rotator" group of the settings page: hands tracking to the G-5500, or to any rotator
// Hamlib knows (on a serial port or a rotctld at host:port), with the flip and parking choices,
// mirrors them to the saved settings and reports the port's failures. The choices except parking
// between passes (which the running rotator takes at once) can be changed only while the rotator
// is stopped; meanwhile the antenna can be turned to a position or parked once, to check the
// rotator and its cable before a pass.
GroupBox {
    id: rotatorGroup
    objectName: "rotatorGroup"

    // The settings page: its message box, its compact layout and whether tracking runs.
    property var page
    readonly property alias controlling: rotatorSwitch.checked
    readonly property bool hamlibChosen: modelCombo.currentIndex === 1
    readonly property var controller: hamlibChosen ? hamlibRotator : g5500
    readonly property string portName: portCombo.editText
    // A Hamlib rotator may be a rotctld on another machine, named host:port.
    readonly property bool portUsable: hamlibChosen ? portName !== "" : portCombo.usable
    readonly property int baudRate: parseInt(baudCombo.currentText)

    function save() {
        settingsHolder.rocp = portName !== "" ? portName : "unspecified"
        settingsHolder.robr = parseInt(baudCombo.currentText)
        settingsHolder.rom = modelCombo.currentText
        settingsHolder.rocde = maxElevationCombo.currentIndex !== 0
        settingsHolder.roazsp = azimuthStopSpin.value
        settingsHolder.rosp = parkBox.checked
        settingsHolder.ropaz = parkingAzimuthSpin.value
        settingsHolder.ropelev = parkingElevationSpin.value
        settingsHolder.rohm = hamlibModelCombo.currentValue
        settingsHolder.role = lineEndingCombo.currentText
    }

    // The model's own choices, before a start or a check.
    function prepare() {
        if (hamlibChosen)
            hamlibRotator.setModel(hamlibModelCombo.currentValue)
        else
            g5500.lineEnding = lineEndingCombo.currentText
    }

    function start() {
        prepare()
        controller.start(portName, baudRate, parkingAzimuthSpin.value,
                         parkingElevationSpin.value, azimuthStopSpin.value,
                         maxElevationCombo.currentText === "180", parkBox.checked)
    }

    function fail() {
        rotatorSwitch.checked = false
        logger.writeToLog("Rotator error: An error has occurred during communcation through the COM port.")
        page.showError("Serial port error",
                       "An error has occurred during the communcation with the rotator serial port."
                       + "\nThe communication has been terminated."
                       + "\nPlease make sure that the rotator and the port are connected properly, "
                       + "and that the port is not being used.")
    }

    // A saved value outside the control's range is not trusted.
    function within(value, spin) {
        return value >= spin.from && value <= spin.to ? value : 0
    }

    title: "Rotator"

    Connections {
        target: settingsHandler

        function onLoadRotatorSettings(COMPort, baudRate, model, canDo180Elev, azStopPoint,
                                       shouldPark, parkingAz, parkingElev, hamlibModel,
                                       lineEnding) {
            modelCombo.currentIndex = Math.max(0, modelCombo.find(model))
            hamlibModelCombo.currentIndex = Math.max(0, hamlibModelCombo.indexOfValue(hamlibModel))
            portCombo.choose(COMPort)
            lineEndingCombo.currentIndex = Math.max(0, lineEndingCombo.find(lineEnding))
            baudCombo.currentIndex = Math.max(0, baudCombo.find(String(baudRate)))
            maxElevationCombo.currentIndex = canDo180Elev ? 1 : 0
            azimuthStopSpin.value = rotatorGroup.within(azStopPoint, azimuthStopSpin)
            parkingAzimuthSpin.value = rotatorGroup.within(parkingAz, parkingAzimuthSpin)
            parkingElevationSpin.value = rotatorGroup.within(parkingElev, parkingElevationSpin)
            parkBox.checked = shouldPark
        }
    }

    Connections {
        target: g5500
        function onSerialPortErrorSignal() { rotatorGroup.fail() }
    }
    Connections {
        target: hamlibRotator
        function onSerialPortErrorSignal() { rotatorGroup.fail() }
    }

    ColumnLayout {
        width: parent.width

        Switch {
            id: rotatorSwitch
            objectName: "rotatorSwitch"
            Layout.fillWidth: true
            enabled: checked || (page.tracking && rotatorGroup.portUsable)
            text: enabled ? "Control an antenna rotator"
                          : "Antenna rotator controlling is only allowed if tracking is running and a rotator is connected"
            palette.text: enabled ? rotatorGroup.palette.text : "red"
            onEnabledChanged: if (!enabled) checked = false
            onCheckedChanged: {
                if (checked)
                    rotatorGroup.start()
                else
                    rotatorGroup.controller.stop()
            }
        }

        CheckBox {
            id: parkBox
            objectName: "rotatorParkBox"
            text: "Park between passes"
            onCheckedChanged: {
                if (rotatorSwitch.checked)
                    rotatorGroup.controller.setParkBetweenPasses(checked)
            }
        }

        GridLayout {
            columns: rotatorGroup.page && rotatorGroup.page.compactLayout ? 2 : 6
            columnSpacing: 10
            enabled: !rotatorSwitch.checked

            Label { text: "Model" }
            ComboBox {
                id: modelCombo
                objectName: "rotatorModelCombo"
                model: ["G5500", "Hamlib"]
            }
            Label {
                text: "Hamlib model"
                visible: rotatorGroup.hamlibChosen
            }
            ComboBox {
                id: hamlibModelCombo
                objectName: "rotatorHamlibModelCombo"
                Layout.preferredWidth: 300
                visible: rotatorGroup.hamlibChosen
                model: hamlibRotator.models
                textRole: "name"
                valueRole: "model"
            }
            Label { text: rotatorGroup.hamlibChosen ? "Port or host:port" : "COM port" }
            PortComboBox {
                id: portCombo
                objectName: "rotatorPortCombo"
                Layout.preferredWidth: 200
                showsUnlistedNames: rotatorGroup.hamlibChosen
            }
            Label {
                text: "Line ending"
                visible: !rotatorGroup.hamlibChosen
            }
            ComboBox {
                id: lineEndingCombo
                objectName: "rotatorLineEndingCombo"
                visible: !rotatorGroup.hamlibChosen
                model: ["LF", "CR"]
                HoverToolTip { text: "GS-232A/B controllers take commands ended by CR" }
            }
            Label { text: "Baud rate" }
            ComboBox {
                id: baudCombo
                objectName: "rotatorBaudCombo"
                model: ["1200", "2400", "4800", "9600"]
            }
            Label { text: "Maximum elevation [°]" }
            ComboBox {
                id: maxElevationCombo
                objectName: "rotatorMaxElevationCombo"
                model: ["90", "180"]
            }
            Label { text: "Azimuth stops at [°]" }
            SpinBox {
                id: azimuthStopSpin
                objectName: "rotatorAzimuthStopSpin"
                from: -1
                to: 359
                editable: true
            }
            Label { text: "Parking azimuth [°]" }
            SpinBox {
                id: parkingAzimuthSpin
                objectName: "rotatorParkingAzimuthSpin"
                from: 0
                to: 360
                editable: true
                enabled: parkBox.checked
            }
            Label { text: "Parking elevation [°]" }
            SpinBox {
                id: parkingElevationSpin
                objectName: "rotatorParkingElevationSpin"
                from: 0
                to: 90
                editable: true
                enabled: parkBox.checked
            }
        }

        RowLayout {
            enabled: !rotatorSwitch.checked && rotatorGroup.portUsable
            spacing: 10

            Label { text: "Check azimuth [°]" }
            SpinBox {
                id: checkAzimuthSpin
                objectName: "rotatorCheckAzimuthSpin"
                from: 0
                to: 360
                editable: true
            }
            Label { text: "Check elevation [°]" }
            SpinBox {
                id: checkElevationSpin
                objectName: "rotatorCheckElevationSpin"
                from: 0
                to: maxElevationCombo.currentText === "180" ? 180 : 90
                editable: true
            }
            Button {
                objectName: "rotatorTurnButton"
                text: "Turn"
                onClicked: {
                    rotatorGroup.prepare()
                    rotatorGroup.controller.pointOnce(rotatorGroup.portName, rotatorGroup.baudRate,
                                                      checkAzimuthSpin.value,
                                                      checkElevationSpin.value)
                }
                HoverToolTip {
                    text: "Turns the antenna to this position once, to check the rotator and its "
                          + "cable before a pass"
                }
            }
            Button {
                objectName: "rotatorParkButton"
                text: "Park"
                onClicked: {
                    rotatorGroup.prepare()
                    rotatorGroup.controller.parkOnce(rotatorGroup.portName, rotatorGroup.baudRate,
                                                     parkingAzimuthSpin.value,
                                                     parkingElevationSpin.value)
                }
                HoverToolTip { text: "Turns the antenna to the parking position once" }
            }
        }
    }
}
