import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Radio" group of the settings page: hands tracking to one radio (the FT-817, the TS-2000,
// the TARNRADIO receiver, or any radio Hamlib knows, on a serial port or a rigctld at host:port),
// mirrors its choices to the saved settings and reports the port's failures. The choices can be
// changed only while the radio is stopped; meanwhile a chosen frequency can be sent once to check
// the radio and its cable before a pass.
GroupBox {
    id: radioGroup
    objectName: "radioGroup"

    // The settings page: its message box, its compact layout and whether tracking runs.
    property var page
    readonly property alias controlling: radioSwitch.checked
    // The controllers in the order of the model combo.
    readonly property var controllers: [ft817, ts2000, tarnradio, hamlibRadio]
    readonly property bool tarnChosen: modelCombo.currentIndex === 2
    readonly property bool hamlibChosen: modelCombo.currentIndex === 3
    readonly property string portName: portCombo.editText
    // A Hamlib radio may be a rigctld on another machine, named host:port.
    readonly property bool portUsable: hamlibChosen ? portName !== "" : portCombo.usable

    function save() {
        settingsHolder.racp = portName !== "" ? portName : "unspecified"
        settingsHolder.rabr = parseInt(baudCombo.currentText)
        settingsHolder.raoffs = offsetSpin.value
        settingsHolder.ram = modelCombo.currentText
        settingsHolder.rasrto = turnOnOff.checked
        settingsHolder.rasr5voso = fiveVoltOut.checked
        settingsHolder.rahm = hamlibModelCombo.currentValue
    }

    // Tunes the chosen radio once to the check frequency, switching it on as a start would.
    function check() {
        const baud = tarnChosen ? 115200 : parseInt(baudCombo.currentText)
        if (tarnChosen)
            tarnradio.set5VOut(fiveVoltOut.checked)
        if (hamlibChosen)
            hamlibRadio.setModel(hamlibModelCombo.currentValue)
        // Radios without the choice are switched as a start switches them.
        const switchOn = turnOnOff.visible ? turnOnOff.checked : true
        controllers[modelCombo.currentIndex].tuneOnce(portName, baud,
                                                      parseInt(checkFrequencyField.text), switchOn)
    }

    function start() {
        const baud = parseInt(baudCombo.currentText)
        switch (modelCombo.currentIndex) {
        case 0:
            ft817.start(portName, baud, offsetSpin.value, turnOnOff.checked)
            break
        case 1:
            ts2000.start(portName, baud, offsetSpin.value)
            break
        case 2:
            tarnradio.set5VOut(fiveVoltOut.checked)
            tarnradio.start(portName, 115200, offsetSpin.value, true)
            break
        default:
            hamlibRadio.setModel(hamlibModelCombo.currentValue)
            hamlibRadio.start(portName, baud, offsetSpin.value, turnOnOff.checked)
        }
    }

    function fail() {
        radioSwitch.checked = false
        logger.writeToLog("Radio error: An error has occurred during communcation through the COM port.")
        page.showError("Serial port error",
                       "An error has occurred during the communcation with the radio serial port."
                       + "\nThe communication has been terminated."
                       + "\nPlease make sure that the radio and the port are connected properly, "
                       + "and that the port is not being used.")
    }

    title: "Radio"

    Connections {
        target: settingsHandler

        function onLoadRadioSettings(COMPort, baudRate, offset, model, shouldRadioTurnOn,
                                     tarnRadio5VOutSwitchOn, hamlibModel) {
            modelCombo.currentIndex = Math.max(0, modelCombo.find(model))
            hamlibModelCombo.currentIndex = Math.max(0, hamlibModelCombo.indexOfValue(hamlibModel))
            portCombo.choose(COMPort)
            baudCombo.currentIndex = Math.max(0, baudCombo.find(String(baudRate)))
            offsetSpin.value = offset >= -25000 && offset <= 25000 ? offset : 0
            turnOnOff.checked = shouldRadioTurnOn
            fiveVoltOut.checked = tarnRadio5VOutSwitchOn
        }
    }

    Connections {
        target: ft817
        function onSerialPortErrorSignal() { radioGroup.fail() }
    }
    Connections {
        target: ts2000
        function onSerialPortErrorSignal() { radioGroup.fail() }
    }
    Connections {
        target: tarnradio
        function onSerialPortErrorSignal() { radioGroup.fail() }
    }
    Connections {
        target: hamlibRadio
        function onSerialPortErrorSignal() { radioGroup.fail() }
    }

    ColumnLayout {
        width: parent.width

        Switch {
            id: radioSwitch
            objectName: "radioSwitch"
            Layout.fillWidth: true
            enabled: page.tracking && radioGroup.portUsable
            text: enabled ? "Control a radio"
                          : "Radio controlling is only allowed if tracking is running and a radio is connected"
            palette.text: enabled ? radioGroup.palette.text : "red"
            onEnabledChanged: if (!enabled) checked = false
            onCheckedChanged: {
                if (checked)
                    radioGroup.start()
                else
                    radioGroup.controllers[modelCombo.currentIndex].stop()
            }
        }

        GridLayout {
            columns: radioGroup.page && radioGroup.page.compactLayout ? 2 : 6
            columnSpacing: 10
            enabled: !radioSwitch.checked

            Label { text: "Model" }
            ComboBox {
                id: modelCombo
                objectName: "radioModelCombo"
                model: ["FT-817", "TS-2000", "TARN", "Hamlib"]
            }
            Label {
                text: "Hamlib model"
                visible: radioGroup.hamlibChosen
            }
            ComboBox {
                id: hamlibModelCombo
                objectName: "radioHamlibModelCombo"
                Layout.preferredWidth: 300
                visible: radioGroup.hamlibChosen
                model: hamlibRadio.models
                textRole: "name"
                valueRole: "model"
            }
            Label { text: radioGroup.hamlibChosen ? "Port or host:port" : "COM port" }
            PortComboBox {
                id: portCombo
                objectName: "radioPortCombo"
                Layout.preferredWidth: 200
                showsUnlistedNames: radioGroup.hamlibChosen
            }
            Label {
                text: "Baud rate"
                visible: !radioGroup.tarnChosen
            }
            ComboBox {
                id: baudCombo
                objectName: "radioBaudCombo"
                visible: !radioGroup.tarnChosen
                model: radioGroup.hamlibChosen ? ["4800", "9600", "19200", "38400", "57600", "115200"]
                                               : ["4800", "9600"]
            }
            Label { text: "Offset [Hz]" }
            HertzSpinBox {
                id: offsetSpin
                objectName: "radioOffsetSpin"
            }
            CheckBox {
                id: turnOnOff
                objectName: "radioTurnOnOff"
                text: "Turn on and off"
                visible: modelCombo.currentIndex === 0 || radioGroup.hamlibChosen
            }
            Switch {
                id: fiveVoltOut
                objectName: "radioFiveVoltOut"
                text: "5V out"
                visible: radioGroup.tarnChosen
                HoverToolTip { text: "Send 5V DC to the preamplifier" }
            }
        }

        RowLayout {
            enabled: !radioSwitch.checked && radioGroup.portUsable
            spacing: 10

            Label { text: "Check frequency [Hz]" }
            TextField {
                id: checkFrequencyField
                objectName: "radioCheckFrequencyField"
                text: radioGroup.page ? radioGroup.page.baseFreq : ""
                validator: IntValidator { bottom: 1; top: 999999999 }
            }
            Button {
                objectName: "radioCheckButton"
                text: "Send frequency"
                enabled: checkFrequencyField.acceptableInput
                onClicked: radioGroup.check()
                HoverToolTip {
                    text: "Switches the radio on and tunes it to this frequency once, to check the "
                          + "radio and its cable before a pass"
                }
            }
        }
    }
}
