import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import gs.station 1.0

// The Status tab: one subsystem view of the selected satellite at a time, chosen with the buttons
// on the left, under the view's title, with the satellite's picture at the top right.
Item {
    id: statusPage
    objectName: "statusPage"

    property int margin: 10
    readonly property bool hux1: mainWindow.currentSatellite === SatelliteChanger.HUX1
    readonly property var pictures: ({
        [SatelliteChanger.TARN1]: "qrc:/images/tarn_1.png",
        [SatelliteChanger.TARNP]: "qrc:/images/tarn_p.png"
    })
    readonly property string viewName: viewButtons.checkedButton ? viewButtons.checkedButton.viewName : ""

    // A view is made for one button and satellite, and made anew when either changes.
    function showView() {
        viewLoader.source = ""
        if (viewName !== "")
            viewLoader.source = "subsystems/" + viewName + ".qml"
    }

    onViewNameChanged: showView()
    Component.onCompleted: showView()

    Connections {
        target: mainWindow

        function onCurrentSatelliteChanged() { statusPage.showView() }
    }

    ButtonGroup { id: viewButtons }

    RowLayout {
        anchors.fill: parent
        anchors.margins: statusPage.margin
        spacing: statusPage.margin

        ColumnLayout {
            // Its buttons fill the column, which keeps their natural width.
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignTop
            spacing: 4

            component ViewButton: Button {
                property string viewName
                Layout.fillWidth: true
                checkable: true
                ButtonGroup.group: viewButtons
            }

            ViewButton { objectName: "obcButton"; text: "OBC"; viewName: "ObcView"; checked: true }
            ViewButton { objectName: "comButton"; text: "COM"; viewName: "ComView" }
            ViewButton { objectName: "pcuButton"; text: "PCU"; viewName: "PcuView" }
            ViewButton {
                objectName: "tidButton"
                text: statusPage.hux1 ? "Battery" : "TID"
                viewName: statusPage.hux1 ? "BatteryView" : "TidView"
            }
            ViewButton { objectName: "solarButton"; text: "Solar"; viewName: "SolarView" }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: statusPage.margin

            Label {
                objectName: "statusTitle"
                Layout.fillWidth: true
                text: viewLoader.item ? viewLoader.item.title : ""
                font.bold: true
                font.pointSize: Qt.application.font.pointSize * 1.2
                wrapMode: Text.Wrap
            }
            Loader {
                id: viewLoader
                objectName: "subsystemViewLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }

        Image {
            objectName: "satellitePicture"
            Layout.alignment: Qt.AlignTop | Qt.AlignRight
            Layout.preferredWidth: Math.min(320, statusPage.width / 4)
            Layout.preferredHeight: Layout.preferredWidth * 200 / 320
            source: statusPage.pictures[mainWindow.currentSatellite] || ""
            visible: source != ""
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }
}
