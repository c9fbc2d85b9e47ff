import QtQuick 2.15
import QtQuick.Controls 2.15

// A frequency offset field of the settings page: ±25 kHz in steps of 5 Hz, typed or stepped.
SpinBox {
    from: -25000
    to: 25000
    stepSize: 5
    editable: true
}
