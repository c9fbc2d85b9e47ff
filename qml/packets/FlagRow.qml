// A flag shown as a choice of two texts; its field says whether it is normal only while set.
TelemetryObject {
    property string setText: "OK"
    property string clearText: "NO"

    content: value ? setText : clearText
}
