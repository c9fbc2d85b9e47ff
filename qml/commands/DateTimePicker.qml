import QtQuick 2.15
import QtQuick.Controls 1.4 as Controls1
import QtQuick.Controls 2.15

// A date and a time of day, all in UTC: a calendar from today to 18 January 2038, with hour,
// minute and second.
Column {
    id: picker

    // Today's UTC date as the calendar's (local) date, and the current UTC time of day.
    function reset() {
        const now = new Date()
        const today = new Date(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate())
        calendar.minimumDate = today
        calendar.maximumDate = new Date(2038, 0, 18)
        calendar.selectedDate = today
        hourSpin.value = now.getUTCHours()
        minuteSpin.value = now.getUTCMinutes()
        secondSpin.value = now.getUTCSeconds()
    }

    // Milliseconds since 1970 of the selected date and time, taken as UTC.
    function getDateTime() {
        const date = calendar.selectedDate
        return Date.UTC(date.getFullYear(), date.getMonth(), date.getDate(), hourSpin.value,
                        minuteSpin.value, secondSpin.value)
    }

    function setMaxDateDiffDays(days) {
        if (!Number.isInteger(days) || days < 0) {
            console.log("Invalid days parameter in maximumDateDiffDays: " + days)
            return
        }
        const first = calendar.minimumDate
        calendar.maximumDate = new Date(first.getFullYear(), first.getMonth(), first.getDate() + days)
    }

    spacing: 10

    Controls1.Calendar {
        id: calendar
        objectName: "pickerCalendar"
    }
    Row {
        spacing: 10

        Label { text: "Hour"; anchors.verticalCenter: parent.verticalCenter }
        SpinBox { id: hourSpin; objectName: "hourSpin"; from: 0; to: 23; editable: true }
        Label { text: "Minute"; anchors.verticalCenter: parent.verticalCenter }
        SpinBox { id: minuteSpin; objectName: "minuteSpin"; from: 0; to: 59; editable: true }
        Label { text: "Second"; anchors.verticalCenter: parent.verticalCenter }
        SpinBox { id: secondSpin; objectName: "secondSpin"; from: 0; to: 59; editable: true }
    }
}
