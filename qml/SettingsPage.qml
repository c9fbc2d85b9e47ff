import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Dialogs 1.3 as Dialogs
import "settings"

// The first tab: every operational choice of the station, mirrored to and from the saved settings.
ScrollView {
    id: settingsPage

    property int saveSettingsOnExit: 2
    property int baseFreq: baseFrequency
    readonly property bool compactLayout: mainWindow.width < 1200
    readonly property bool soundcardDemodulating: soundcardGroup.demodulating
    readonly property bool sdrDemodulating: sdrGroup.demodulating
    readonly property bool tracking: trackingGroup.tracking
    // The receiver of both the sound card and the SDR: 0 "Standard", 1 "Soft decision".
    property int receiverChoice: 0
    // The "Show waterfall" box that the main window's bottom-section menu entries act on.
    property var bottomSectionSwitch: soundcardGroup.showWaterfallBox

    // The main window's menu entries that act on this page; it registers itself with them.
    property var bottomSectionMenuItem: null
    property var waterfallMenuItem: null
    property var commandMenuItem: null

    // The combo's rows are the satellites in the order of their numbers.
    function selectSatellite(index) {
        const satellite = satelliteChanger.satellites[index]
        mainWindow.currentSatellite = index
        satelliteChanger.changeTo(satellite.satellite)
        mainWindow.title = satellite.name + " GND Client Software"
    }

    function saveSettings() {
        soundcardGroup.save()
        sdrGroup.save()
        trackingGroup.save()
        radioGroup.save()
        rotatorGroup.save()
        groundStationGroup.save()
        settingsHolder.rcvd = receiverChoice === 1 ? "soft" : "standard"
        settingsHolder.mnpae = packetsAtBottom.checked
        settingsHolder.mssoe = saveSettingsOnExit
        settingsHolder.msatidx = satelliteCombo.currentIndex
        uploadGroup.save()
        return settingsHandler.saveSettings()
    }

    // One message box for every group's errors.
    function showError(title, text) {
        errorDialog.title = title
        errorDialog.text = text
        errorDialog.open()
    }

    function registerWithMenu() {
        for (const menuItem of [bottomSectionMenuItem, waterfallMenuItem, commandMenuItem]) {
            if (menuItem)
                menuItem.settingsSwitch = bottomSectionSwitch
        }
    }

    padding: 10
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    Component.onCompleted: {
        registerWithMenu()
        settingsHandler.loadSettings()
        console.log("Base frequency is " + baseFreq + " Hz.")
    }

    Connections {
        target: settingsHandler

        function onLoadMiscSettings(newPacketsAtEnd, exitChoice, satelliteIndex) {
            (newPacketsAtEnd ? packetsAtBottom : packetsAtTop).checked = true
            const exitButtons = [saveAlways, saveNever, saveAsk]
            exitButtons[exitChoice >= 0 && exitChoice <= 2 ? exitChoice : 2].checked = true
            const index = satelliteIndex >= 0 && satelliteIndex < satelliteCombo.count ? satelliteIndex : 0
            satelliteCombo.currentIndex = index
            // Applied even when the combo already shows it: the saved satellite must take effect.
            selectSatellite(index)
        }
        // Any text but "soft" is the standard receiver.
        function onLoadReceiverSettings(decision) {
            settingsPage.receiverChoice = decision === "soft" ? 1 : 0
        }
    }

    // Both receive paths take the choice; each applies it from its next start.
    Binding {
        target: sdrThread
        property: "receiver"
        value: settingsPage.receiverChoice
    }
    Binding {
        target: soundCardDemodulator
        property: "receiver"
        value: settingsPage.receiverChoice
    }

    Connections {
        target: satelliteChanger

        function onNewBaseFrequency(newFrequencyHz) {
            settingsPage.baseFreq = newFrequencyHz
            console.log("Base frequency has been changed to " + settingsPage.baseFreq + " Hz.")
        }
    }

    Dialogs.MessageDialog {
        id: errorDialog
        objectName: "settingsErrorDialog"
        icon: Dialogs.StandardIcon.Critical
        standardButtons: Dialogs.StandardButton.Ok
    }

    ColumnLayout {
        width: settingsPage.availableWidth
        spacing: 10

        SoundcardGroup {
            id: soundcardGroup
            page: settingsPage
            Layout.fillWidth: true
        }

        SdrGroup {
            id: sdrGroup
            page: settingsPage
            Layout.fillWidth: true
        }

        TrackingGroup {
            id: trackingGroup
            page: settingsPage
            Layout.fillWidth: true
        }

        RadioGroup {
            id: radioGroup
            page: settingsPage
            Layout.fillWidth: true
        }

        RotatorGroup {
            id: rotatorGroup
            page: settingsPage
            Layout.fillWidth: true
        }

        GroundStationGroup {
            id: groundStationGroup
            page: settingsPage
            Layout.fillWidth: true
        }

        GroupBox {
            title: "Miscellaneous"
            Layout.fillWidth: true

            GridLayout {
                columns: settingsPage.compactLayout ? 2 : 4
                columnSpacing: 10

                Label {
                    text: "New packet position"
                    visible: false
                }
                RowLayout {
                    visible: false
                    ButtonGroup { id: packetPositionGroup }
                    RadioButton {
                        id: packetsAtTop
                        objectName: "packetsAtTopButton"
                        text: "Top"
                        checked: true
                        ButtonGroup.group: packetPositionGroup
                        onCheckedChanged: if (checked) packetTableModel.insertAtEnd = false
                    }
                    RadioButton {
                        id: packetsAtBottom
                        objectName: "packetsAtBottomButton"
                        text: "Bottom"
                        ButtonGroup.group: packetPositionGroup
                        onCheckedChanged: if (checked) packetTableModel.insertAtEnd = true
                    }
                }

                Label { text: "Save settings on exit" }
                RowLayout {
                    ButtonGroup { id: exitChoiceGroup }
                    RadioButton {
                        id: saveAlways
                        objectName: "saveAlwaysButton"
                        text: "Always"
                        ButtonGroup.group: exitChoiceGroup
                        onCheckedChanged: if (checked) settingsPage.saveSettingsOnExit = 0
                    }
                    RadioButton {
                        id: saveNever
                        objectName: "saveNeverButton"
                        text: "Never"
                        ButtonGroup.group: exitChoiceGroup
                        onCheckedChanged: if (checked) settingsPage.saveSettingsOnExit = 1
                    }
                    RadioButton {
                        id: saveAsk
                        objectName: "saveAskButton"
                        text: "Ask"
                        checked: true
                        ButtonGroup.group: exitChoiceGroup
                        onCheckedChanged: if (checked) settingsPage.saveSettingsOnExit = 2
                    }
                }

                Label { text: "Satellite" }
                ComboBox {
                    id: satelliteCombo
                    objectName: "satelliteCombo"
                    model: satelliteChanger.satellites
                    textRole: "name"
                    enabled: !settingsPage.soundcardDemodulating && !settingsPage.sdrDemodulating
                             && !settingsPage.tracking
                    onActivated: settingsPage.selectSatellite(index)
                }
            }
        }

        UploadGroup {
            id: uploadGroup
            page: settingsPage
            Layout.fillWidth: true
        }
    }
}
