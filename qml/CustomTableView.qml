import QtQuick 2.15
import QtQuick.Controls 2.15

// A table over a list model: a frame around a vertically scrolling list whose header of titled,
// resizable columns stays on top. Each column shows one role of the model. A click makes a row
// current; the list starts with none.
Frame {
    id: table

    // Columns: { role, title, width, movable }.
    property var headerModel: []
    readonly property int headerHeight: fontMetrics.height + 2 * cellPadding + borderWidth
    property int cellPadding: 3
    property int minCellWidth: 50
    property int borderWidth: 1

    property alias model: listView.model
    property alias currentIndex: listView.currentIndex
    property alias count: listView.count

    // The widths as the user has dragged them, one per column of headerModel.
    property var columnWidths: headerModel.map(column => column.width)
    readonly property int rowWidth: columnWidths.reduce((sum, width) => sum + width, 0)

    signal doubleClicked()

    function setColumnWidth(column, width) {
        const widths = columnWidths.slice()
        widths[column] = Math.max(minCellWidth, width)
        columnWidths = widths
    }

    padding: borderWidth

    FontMetrics {
        id: fontMetrics
        font: table.font
    }

    ListView {
        id: listView
        objectName: "tableList"
        anchors.fill: parent
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, table.rowWidth)
        flickableDirection: Flickable.AutoFlickIfNeeded
        headerPositioning: ListView.OverlayHeader
        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        header: Row {
            z: 2
            height: table.headerHeight

            Repeater {
                model: table.headerModel

                Rectangle {
                    width: table.columnWidths[index]
                    height: table.headerHeight
                    color: table.palette.button

                    Rectangle {
                        visible: index > 0
                        width: 1
                        height: parent.height
                        color: table.palette.mid
                    }
                    Text {
                        anchors { fill: parent; margins: table.cellPadding }
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.title
                        color: table.palette.buttonText
                        font: table.font
                        elide: Text.ElideRight
                    }
                    MouseArea {
                        objectName: "columnResizer"
                        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                        width: 10
                        cursorShape: Qt.SizeHorCursor
                        property real pressX
                        property real pressWidth
                        onPressed: function (mouse) {
                            pressX = mapToItem(table, mouse.x, 0).x
                            pressWidth = table.columnWidths[index]
                        }
                        onPositionChanged: function (mouse) {
                            if (pressed)
                                table.setColumnWidth(index, pressWidth + mapToItem(table, mouse.x, 0).x - pressX)
                        }
                    }
                }
            }
        }

        delegate: Rectangle {
            id: rowItem
            readonly property bool current: ListView.isCurrentItem
            readonly property var rowData: model
            width: Math.max(listView.width, table.rowWidth)
            height: fontMetrics.height + 2 * table.cellPadding
            color: current ? table.palette.highlight
                           : index % 2 === 1 ? table.palette.base : table.palette.alternateBase

            Row {
                Repeater {
                    model: table.headerModel

                    Text {
                        width: table.columnWidths[index]
                        height: rowItem.height
                        leftPadding: table.cellPadding
                        rightPadding: table.cellPadding
                        verticalAlignment: Text.AlignVCenter
                        text: {
                            const value = rowItem.rowData[modelData.role]
                            return value === undefined ? "" : String(value)
                        }
                        color: rowItem.current ? table.palette.highlightedText : table.palette.text
                        font: table.font
                        elide: Text.ElideRight
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    listView.currentIndex = index
                    listView.forceActiveFocus()
                }
                onDoubleClicked: table.doubleClicked()
            }
        }
    }
}
