import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The "Upload" group of the settings page: logging in to the community server, uploading the
// pending packets by hand or automatically once enough are queued (the upload client sends them,
// and pauses after a failure), and the reports of a failing server with the last error. The
// password is held by the field only while the program runs; it is never saved.
GroupBox {
    id: uploadGroup
    objectName: "uploadGroup"

    // The settings page: its message box and its compact layout.
    property var page
    readonly property bool editable: !uploader.isLoggedIn && !uploader.isCurrentlyLoggingIn
    readonly property string passwordTip: "Your password is not stored when you save your settings!"

    function save() {
        settingsHolder.uu = usernameField.text.trim()
        settingsHolder.uauf = automaticUploadSpin.value
    }

    title: "Upload"

    // The client sends the next batch once this many packets wait; each end of a bulk request
    // checks again, so a backlog goes batch after batch.
    Binding {
        target: uploader
        property: "automaticUploadThreshold"
        value: automaticUploadSpin.value
    }

    Connections {
        target: settingsHandler

        function onLoadUploadSettings(username, automaticUploadFrequency) {
            usernameField.text = username
            automaticUploadSpin.value = automaticUploadFrequency
        }
    }

    Connections {
        target: uploader

        function onInvalidLoginCredentials() {
            uploadGroup.page.showError("Invalid credentials",
                                       "You have provided an invalid username/password pair!")
        }
        function onServerDown() {
            uploadGroup.page.showError("Our server is down",
                                       "Our server appears to be down.\n\nIf the problem persists, "
                                       + "please get in contact with us!")
        }
        function onTimedOut() {
            if (uploader.errorsInARow >= 10)
                uploadGroup.page.showError("Operation timed out",
                                           "The operation towards our server has timed out.\n"
                                           + "Please ensure the problem is not on your end and try again."
                                           + "\n\nIf you believe the issue is on our end, please get in "
                                           + "contact with us!")
        }
        function onLoginFailed(reason) {
            uploadGroup.page.showError("Login failed", reason)
        }
    }

    GridLayout {
        columns: uploadGroup.page && uploadGroup.page.compactLayout ? 2 : 4
        columnSpacing: 10

        Label { text: "Username" }
        TextField {
            id: usernameField
            objectName: "uploadUsernameField"
            Layout.preferredWidth: 200
            maximumLength: 64
            enabled: uploadGroup.editable
            selectByMouse: true
        }
        Label { text: "Password" }
        TextField {
            id: passwordField
            objectName: "uploadPasswordField"
            Layout.preferredWidth: 200
            maximumLength: 128
            echoMode: TextInput.PasswordEchoOnEdit
            placeholderText: "Password"
            enabled: uploadGroup.editable
            selectByMouse: true
            HoverToolTip { text: uploadGroup.passwordTip }
        }

        RowLayout {
            Layout.columnSpan: 2
            Button {
                objectName: "uploadLoginButton"
                text: "Login"
                enabled: uploadGroup.editable && usernameField.text !== "" && passwordField.text !== ""
                onClicked: uploader.login(usernameField.text.trim(), passwordField.text)
                HoverToolTip { text: uploadGroup.passwordTip }
            }
            Button {
                objectName: "uploadLogoutButton"
                text: "Logout"
                enabled: uploader.isLoggedIn
                onClicked: uploader.logout()
            }
            BusyIndicator {
                objectName: "uploadLoginBusy"
                running: uploader.isCurrentlyLoggingIn
                Layout.preferredHeight: 32
                Layout.preferredWidth: 32
            }
        }

        Label { text: "Automatically upload at [packets]" }
        RowLayout {
            SpinBox {
                id: automaticUploadSpin
                objectName: "automaticUploadSpin"
                from: 5
                to: 20
                stepSize: 1
                value: 5
                editable: true
            }
            Button {
                objectName: "forceUploadButton"
                text: "Force upload"
                enabled: uploader.isLoggedIn && !uploader.isCurrentlyUploading
                onClicked: uploader.upload()
            }
        }

        Label {
            objectName: "uploadLastError"
            Layout.columnSpan: uploadGroup.page && uploadGroup.page.compactLayout ? 2 : 4
            Layout.fillWidth: true
            visible: uploader.lastError !== ""
            text: "Last error at " + Qt.formatDateTime(uploader.lastErrorTime, "yyyy-MM-dd HH:mm:ss")
                  + ": " + uploader.lastError
            color: "red"
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "uploadNextAttempt"
            Layout.columnSpan: uploadGroup.page && uploadGroup.page.compactLayout ? 2 : 4
            visible: uploader.isAutomaticUploadWaiting
            text: "Automatic upload paused until "
                  + Qt.formatTime(uploader.nextAutomaticUpload, "HH:mm:ss")
        }
    }
}
