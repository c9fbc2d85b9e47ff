// A flag shown as a choice of two texts, normal only while it is set.
TelemetryObject {
    property string setText: "OK"
    property string clearText: "NO"

    content: value ? setText : clearText
    min: 1
}
