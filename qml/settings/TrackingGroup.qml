import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Tracking" group of the settings page: the station, the satellite's catalogue number,
// starting and stopping tracking (not with a latitude or longitude out of range), the element
// set in use, the live look angles, Doppler shift and countdowns, the next passes above the
// minimum elevation (once an element set is loaded, tracking on or off) and a sky plot of the
// next pass with the satellite's position. The station can be changed only while tracking is
// off.
GroupBox {
    id: trackingGroup
    objectName: "trackingGroup"

    // The settings page: its message box, base frequency and compact layout.
    property var page
    readonly property alias tracking: trackSwitch.checked
    readonly property var passes: predicterController.passes
    readonly property string notAvailable: "N/A"

    // Numbers are shown in the locale's format; saved texts may use either decimal mark.
    function parseNumber(text) {
        return Number(String(text).replace(",", "."))
    }
    function formatCoordinate(value) {
        return Number(value).toLocaleString(Qt.locale(), "f", 5)
    }
    function acceptedOrZero(field) {
        if (!field.acceptableInput)
            field.text = "0"
    }

    // Sends the station in the fields to the tracking controller (latitude North, longitude
    // West-positive, altitude in metres); fields the validator does not accept become "0".
    function stationApplyButtonClicked() {
        for (const field of [latitudeField, longitudeField, altitudeField])
            acceptedOrZero(field)
        let latitude = Number.fromLocaleString(Qt.locale(), latitudeField.text)
        let longitude = Number.fromLocaleString(Qt.locale(), longitudeField.text)
        if (latitudeCombo.currentIndex === 1)
            latitude = -latitude
        if (longitudeCombo.currentIndex === 1)
            longitude = -longitude
        predicterController.changeStation(latitude, longitude, parseInt(altitudeField.text))
    }

    function save() {
        for (const field of [latitudeField, longitudeField, altitudeField])
            acceptedOrZero(field)
        settingsHolder.tsi = parseInt(satelliteIdField.text)
        settingsHolder.tsla = (latitudeCombo.currentIndex === 1 ? "-" : "") + latitudeField.text
        settingsHolder.tslo = (longitudeCombo.currentIndex === 1 ? "-" : "") + longitudeField.text
        settingsHolder.tse = parseInt(altitudeField.text)
        settingsHolder.tsme = minimumElevationSpin.value
    }

    // A saved coordinate within -limit..limit: its size in the field, its sign in the combo.
    function showCoordinate(field, combo, value, limit) {
        const number = parseNumber(value)
        if (number >= -limit && number < 0) {
            field.text = formatCoordinate(-number)
            combo.currentIndex = 1
        } else if (number >= 0 && number <= limit) {
            field.text = formatCoordinate(number)
            combo.currentIndex = 0
        } else {
            field.text = "0"
        }
    }

    function fail(title, text, logLine) {
        trackSwitch.checked = false
        logger.writeToLog(logLine)
        page.showError(title, text)
    }

    // Starts tracking with the station in the fields; a latitude or longitude out of its range
    // is shown and starts nothing.
    function startTracking() {
        if (!latitudeField.acceptableInput || !longitudeField.acceptableInput) {
            trackSwitch.checked = false
            if (!latitudeField.acceptableInput)
                page.showError("Invalid latitude",
                               "Only a value between 0 and 90 can be set for latitude.")
            else
                page.showError("Invalid longitude",
                               "Only a value between 0 and 180 can be set for longitude.")
            return
        }
        stationApplyButtonClicked()
        predicterController.updateTLE()
    }

    // "epoch 2026-12-01 12:00 UTC, 13.2 days old, from download"
    function elementSetText(set) {
        if (set.source === undefined)
            return "Element set: none loaded"
        return "Element set: epoch " + set.epoch.substring(0, 16).replace("T", " ") + " UTC, "
                + set.ageDays.toFixed(1) + " days old, from " + set.source
    }

    // Where the sky plot draws a direction: the horizon on the rim, the zenith in the middle.
    function skyPoint(azimuth, elevation) {
        const radius = skyPlot.radius * (90 - Math.max(0, elevation)) / 90
        const angle = azimuth * Math.PI / 180
        return Qt.point(skyPlot.width / 2 + radius * Math.sin(angle),
                        skyPlot.height / 2 - radius * Math.cos(angle))
    }

    // "2026-12-14 14:04:26 – 14:15:14 (UTC 13:04:26 – 13:15:14), az. 212° – 31°, max. 52.9°":
    // AOS and LOS in local time and UTC, their azimuths and the highest elevation.
    function passText(pass) {
        const aos = new Date(pass.aos)
        const los = new Date(pass.los)
        const localTime = time => time.toLocaleString(Qt.locale(), "HH:mm:ss")
        const utcTime = time => time.toISOString().substring(11, 19)
        return aos.toLocaleString(Qt.locale(), "yyyy-MM-dd") + " " + localTime(aos) + " – "
                + localTime(los) + " (UTC " + utcTime(aos) + " – " + utcTime(los) + "), az. "
                + pass.aosAzimuth.toFixed(0) + "° – " + pass.losAzimuth.toFixed(0) + "°, max. "
                + pass.maxElevation.toFixed(1) + "°"
    }

    title: "Tracking"

    Connections {
        target: settingsHandler

        function onLoadTrackingSettings(satelliteId, stationLat, stationLong, stationElev,
                                        minimumElevation) {
            minimumElevationSpin.value = minimumElevation >= minimumElevationSpin.from
                    && minimumElevation <= minimumElevationSpin.to ? minimumElevation : 0
            satelliteIdField.text = satelliteId
            trackingGroup.showCoordinate(latitudeField, latitudeCombo, stationLat, 90)
            trackingGroup.showCoordinate(longitudeField, longitudeCombo, stationLong, 180)
            altitudeField.text = stationElev >= -10000 && stationElev <= 10000 ? stationElev : "0"
            trackingGroup.stationApplyButtonClicked()
        }
    }

    Connections {
        target: predicterController

        function onTrackingDataSignal(azimuth, elevation, downlink_freq, uplink_freq, doppler100,
                                      nextAOSQS, nextLOSQS) {
            azimuthValue.text = azimuth.toFixed(1)
            elevationValue.text = elevation.toFixed(1)
            dopplerValue.text = (doppler100 * trackingGroup.page.baseFreq / 100000000).toFixed(0)
            aosValue.text = nextAOSQS
            losValue.text = nextLOSQS
            skyPlot.satelliteAzimuth = azimuth
            skyPlot.satelliteElevation = elevation
            skyPlot.requestPaint()
        }
        function onTleErrorSignal() {
            trackingGroup.fail("Error with tracking the satellite",
                               "The TLE data is loaded from CelesTrak's list of active satellites ("
                               + predicterController.catalogueUrl + "), and it could not be loaded "
                               + "from a local file either.\nIf the server is unreachable, rename one "
                               + "of the previous TLE files to \"manual.txt\" and try enabling tracking."
                               + "\n\nIt is possible that the satellite ID currently in use is not be "
                               + "valid. Set a new value, if that is the case!",
                               "Tracking error: Tracking could not be started without TLE data.")
        }
        function onNeverVisibleSignal() {
            trackingGroup.fail("Error with tracking the satellite",
                               "It appears that the satellite is never visible from your station."
                               + "\n\n                    Try updating the TLE and changing the "
                               + "parameters of your station.",
                               "Tracking error: The satellite is never visible from the location specified.")
        }
        function onDecayedSignal() {
            trackingGroup.fail("Error with tracking the satellite",
                               "It appears that the satellite has decayed.\nTry updating the TLE.",
                               "Tracking error: The satellite appears to have decayed.")
        }
        function onPassesChanged() {
            skyPlot.requestPaint()
        }
    }

    ColumnLayout {
        width: parent.width

        RowLayout {
            Switch {
                id: trackSwitch
                objectName: "trackSwitch"
                text: "Track the satellite"
                enabled: !predicterController.loading
                onCheckedChanged: {
                    if (checked) {
                        trackingGroup.startTracking()
                    } else {
                        predicterController.stopTracking()
                    }
                }
            }
            BusyIndicator {
                objectName: "trackingBusyIndicator"
                running: predicterController.loading
                visible: running
                Layout.preferredHeight: trackSwitch.height
            }
            Label {
                objectName: "elementSetLabel"
                readonly property bool stale: predicterController.elementSet.stale === true
                text: trackingGroup.elementSetText(predicterController.elementSet)
                color: stale ? "darkorange" : trackingGroup.palette.text
                font.bold: stale
            }
        }

        GridLayout {
            columns: trackingGroup.page && trackingGroup.page.compactLayout ? 3 : 6
            columnSpacing: 10
            enabled: !trackSwitch.checked

            Label { text: "Latitude [°]" }
            TextField {
                id: latitudeField
                objectName: "latitudeField"
                text: trackingGroup.formatCoordinate(47.48675)
                maximumLength: 8
                validator: DoubleValidator {
                    bottom: 0
                    top: 90
                    decimals: 5
                    notation: DoubleValidator.StandardNotation
                }
                HoverToolTip {
                    text: "Your latitude or longitude is never sent to our server through this application!"
                }
            }
            ComboBox {
                id: latitudeCombo
                objectName: "latitudeCombo"
                model: ["North", "South"]
            }
            Label { text: "Longitude [°]" }
            TextField {
                id: longitudeField
                objectName: "longitudeField"
                text: trackingGroup.formatCoordinate(19.04804)
                maximumLength: 9
                validator: DoubleValidator {
                    bottom: 0
                    top: 180
                    decimals: 5
                    notation: DoubleValidator.StandardNotation
                }
                HoverToolTip {
                    text: "Your latitude or longitude is never sent to our server through this application!"
                }
            }
            ComboBox {
                id: longitudeCombo
                objectName: "longitudeCombo"
                model: ["West", "East"]
                currentIndex: 1
            }
            Label { text: "Altitude [m]" }
            TextField {
                id: altitudeField
                objectName: "altitudeField"
                text: "275"
                validator: IntValidator { bottom: -10000; top: 10000 }
            }
            Item { implicitWidth: 1; implicitHeight: 1 } // under the combos (an empty item takes no cell)
            Label { text: "Satellite ID" }
            TextField {
                id: satelliteIdField
                objectName: "satelliteIdField"
                maximumLength: 6
                validator: IntValidator { bottom: 0; top: 999999 }
                onEditingFinished: predicterController.changeSatID(parseInt(text))
            }
        }

        RowLayout {
            spacing: 20

            GridLayout {
                objectName: "liveTrackingDisplay"
                columns: 2
                enabled: predicterController.tracking
                Layout.alignment: Qt.AlignTop

                Label { text: "Azimuth [°]:"; font.pixelSize: 20 }
                Label { id: azimuthValue; objectName: "azimuthValue"; text: trackingGroup.notAvailable; font.pixelSize: 20 }
                Label { text: "Elevation [°]:"; font.pixelSize: 20 }
                Label { id: elevationValue; objectName: "elevationValue"; text: trackingGroup.notAvailable; font.pixelSize: 20 }
                Label {
                    objectName: "dopplerLabel"
                    text: "Doppler@" + (trackingGroup.page ? trackingGroup.page.baseFreq / 1000000 : 0) + " Mhz [Hz]:"
                }
                Label { id: dopplerValue; objectName: "dopplerValue"; text: trackingGroup.notAvailable }
                Label { text: "AOS:" }
                Label { id: aosValue; objectName: "aosValue"; text: trackingGroup.notAvailable }
                Label { text: "LOS:" }
                Label { id: losValue; objectName: "losValue"; text: trackingGroup.notAvailable }
            }

            Canvas {
                id: skyPlot
                objectName: "skyPlot"
                // The next pass's track and where the satellite is now.
                readonly property var track: trackingGroup.passes.length > 0
                                             ? trackingGroup.passes[0].track : []
                property real satelliteAzimuth: 0
                property real satelliteElevation: -90
                readonly property bool satelliteShown: predicterController.tracking
                                                       && satelliteElevation >= 0
                readonly property real radius: Math.min(width, height) / 2 - 12
                readonly property color trackColor: "steelblue"
                readonly property color satelliteColor: "red"
                Layout.preferredWidth: 220
                Layout.preferredHeight: 220
                onSatelliteShownChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = palette.mid
                    ctx.lineWidth = 1
                    for (const elevation of [0, 30, 60]) {
                        ctx.beginPath()
                        ctx.arc(width / 2, height / 2, radius * (90 - elevation) / 90, 0, 2 * Math.PI)
                        ctx.stroke()
                    }
                    ctx.beginPath()
                    ctx.moveTo(width / 2 - radius, height / 2)
                    ctx.lineTo(width / 2 + radius, height / 2)
                    ctx.moveTo(width / 2, height / 2 - radius)
                    ctx.lineTo(width / 2, height / 2 + radius)
                    ctx.stroke()
                    if (track.length > 1) {
                        ctx.strokeStyle = trackColor
                        ctx.lineWidth = 2
                        ctx.beginPath()
                        for (let i = 0; i < track.length; i++) {
                            const p = trackingGroup.skyPoint(track[i].azimuth, track[i].elevation)
                            if (i === 0)
                                ctx.moveTo(p.x, p.y)
                            else
                                ctx.lineTo(p.x, p.y)
                        }
                        ctx.stroke()
                    }
                    if (satelliteShown) {
                        const p = trackingGroup.skyPoint(satelliteAzimuth, satelliteElevation)
                        ctx.fillStyle = satelliteColor
                        ctx.beginPath()
                        ctx.arc(p.x, p.y, 6, 0, 2 * Math.PI)
                        ctx.fill()
                    }
                }

                Repeater {
                    model: [["N", 0], ["E", 90], ["S", 180], ["W", 270]]
                    Label {
                        readonly property point at: trackingGroup.skyPoint(modelData[1], -1)
                        text: modelData[0]
                        x: at.x - width / 2 + (modelData[1] === 90 ? 7 : modelData[1] === 270 ? -7 : 0)
                        y: at.y - height / 2 + (modelData[1] === 0 ? -5 : modelData[1] === 180 ? 5 : 0)
                    }
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                RowLayout {
                    Label { text: "Next passes" }
                    Label { text: "Minimum elevation [°]" }
                    SpinBox {
                        id: minimumElevationSpin
                        objectName: "minimumElevationSpin"
                        from: 0
                        to: 90
                        editable: true
                        onValueChanged: predicterController.setMinimumElevation(value)
                    }
                }
                Repeater {
                    objectName: "passList"
                    model: trackingGroup.passes
                    Label {
                        text: trackingGroup.passText(modelData)
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
