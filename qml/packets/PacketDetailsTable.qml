import QtQuick 2.15
import QtQuick.Controls 2.15
import "format.js" as Format

// A scrolling two-column table of telemetry rows (TelemetryObject), grouped in titled sections by
// their group key; rows that are not ok turn red unless the table shows no ranges. model is a
// JavaScript array of rows or a list<TelemetryObject> property, in display order. Rows that show a
// telemetry field offer its history ("History"), a chart of the field's values over time, for
// the satellite historySatellite names.
Item {
    id: table

    property var packet
    property var model: []
    // At least wide enough for the longest label, so that no label runs into its value.
    property int descriptionColumnWidth: Math.max(180, Math.ceil(widestDescription) + 12)
    property int contentColumnWidth: 220
    property int cellPadding: 2
    // Packet views show what a packet carries; the subsystem views also judge it.
    property bool rangesShown: true
    // The prefix of the satellite whose history the rows open ("tarn1"); "" offers none.
    property string historySatellite
    readonly property bool historyOffered: historySatellite !== "" && typeof telemetryHistory !== "undefined"

    readonly property real widestDescription: Math.max(
        0, ...Array.from(model).map(row => descriptionMetrics.advanceWidth(row.description)))

    readonly property var sectionTitles: ({
        "-": "Packet",
        "OBC": "OBC - On-board computer",
        "COM": "COM - Communication",
        "TID1": "TID1 - Total ionizing dose sensor #1",
        "TID2": "TID2 - Total ionizing dose sensor #2",
        "PCU1-D": "PCU1 deployment telemetry",
        "PCU2-D": "PCU2 deployment telemetry",
        "PCU1-SDC": "PCU1 SDC chain telemetry",
        "PCU2-SDC": "PCU2 SDC chain telemetry",
        "PCU1-B": "PCU1 battery telemetry",
        "PCU2-B": "PCU2 battery telemetry",
        "PCU1-Bus": "PCU1 bus telemetry",
        "PCU2-Bus": "PCU2 bus telemetry",
        "Diag": "Diagnostic info",
        "BATT": "BATT - Battery panel",
        "P1": "Panel 1 (A2)",
        "P2": "Panel 2 (Kapton)",
        "P3": "Panel 3 (SZ2)",
        "P4": "Panel 4 (K2)"
    })

    function sectionTitle(key) {
        return sectionTitles.hasOwnProperty(key) ? sectionTitles[key] : key
    }

    function formatDate(t) {
        return Format.formatDate(t)
    }

    function formatHexBytes(bytes) {
        return Format.formatHexBytes(bytes)
    }

    // Opens the chart of a row's field.
    function openHistory(row) {
        return telemetryHistory.openChart(row.field, historySatellite,
                                          sectionTitle(row.group) + ": " + row.description)
    }

    // The rows of RowGroups in order, without the rows each group leaves out.
    function rowsOf(groups) {
        let rows = []
        for (const group of groups) {
            rows = rows.concat(Array.from(group.rows).filter(
                                   row => !group.notCarried.includes(row.description)
                                          && !group.leftOut.includes(row.description)
                                          && (group.only === undefined || group.only.includes(row.description))))
        }
        return rows
    }

    implicitWidth: descriptionColumnWidth + contentColumnWidth + (historyOffered ? historyMetrics.advanceWidth("History") + 16 : 0)

    FontMetrics { id: descriptionMetrics }
    FontMetrics { id: historyMetrics }

    ScrollView {
        anchors.fill: parent

        ListView {
            id: list
            objectName: "rowList"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: Array.from(table.model)

            section.property: "modelData.group"
            section.criteria: ViewSection.FullString
            section.delegate: Label {
                objectName: "sectionHeader"
                text: table.sectionTitle(section)
                font.bold: true
                height: implicitHeight * 1.5
                verticalAlignment: Text.AlignVCenter
            }

            delegate: Item {
                id: row
                objectName: "telemetryRow"
                readonly property real textHeight: descriptionLabel.height

                width: list.width
                height: textHeight + 2 * table.cellPadding

                Label {
                    id: descriptionLabel
                    objectName: "descriptionLabel"
                    y: table.cellPadding
                    width: table.descriptionColumnWidth
                    text: modelData.description
                }
                Label {
                    id: contentLabel
                    objectName: "contentLabel"
                    x: table.descriptionColumnWidth
                    y: table.cellPadding
                    width: table.contentColumnWidth
                    text: modelData.content
                }
                ToolButton {
                    objectName: "historyButton"
                    x: table.descriptionColumnWidth + table.contentColumnWidth
                    height: row.height
                    topPadding: 0
                    bottomPadding: 0
                    visible: table.historyOffered && modelData.field !== ""
                    text: "History"
                    onClicked: table.openHistory(modelData)
                }
                Rectangle {
                    y: row.textHeight + table.cellPadding
                    width: list.width
                    height: 1
                    color: "#44cccccc"
                }

                states: State {
                    name: "item_not_ok"
                    when: table.rangesShown && !modelData.ok
                    PropertyChanges { target: descriptionLabel; color: "red" }
                    PropertyChanges { target: contentLabel; color: "red" }
                }
            }
        }
    }
}
