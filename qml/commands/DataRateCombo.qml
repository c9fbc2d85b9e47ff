import QtQuick 2.15
import QtQuick.Controls 2.15

// The satellite's downlink data rates; the index is the ComTxDatarate value.
ComboBox {
    implicitWidth: 200
    model: ["500 bps", "1250 bps", "2500 bps", "5000 bps", "12500 bps", "25000 bps", "50000 bps",
            "125000 bps"]
}
