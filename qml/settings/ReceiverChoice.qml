import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Receiver" choice, shown in the Soundcard and the Software Defined Radio groups: one choice
// for both paths, kept by the settings page (receiverChoice: 0 "Standard", 1 "Soft decision").
// It can be changed only while neither path demodulates.
RowLayout {
    id: receiverChoice

    // The settings page: its choice and whether either path demodulates.
    property var page
    property alias comboName: combo.objectName

    spacing: 10

    Label { text: "Receiver" }
    ComboBox {
        id: combo
        model: ["Standard", "Soft decision"]
        currentIndex: receiverChoice.page.receiverChoice
        enabled: !receiverChoice.page.soundcardDemodulating && !receiverChoice.page.sdrDemodulating
        onActivated: receiverChoice.page.receiverChoice = index
        HoverToolTip {
            text: "Soft decision hears weaker signals (about 4 dB): it hands the error correction "
                  + "how sure it is of every bit and finds frames whose sync word has wrong bits. "
                  + "Standard is the receiver as before."
        }
    }
}
