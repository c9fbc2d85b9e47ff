import QtQuick 2.15
import QtQuick.Controls 2.15

// The settings page's tool tip: shown after the pointer has rested on the control it is declared
// in for a second, hidden again after five.
ToolTip {
    visible: parent ? parent.hovered : false
    delay: 1000
    timeout: 5000
}
