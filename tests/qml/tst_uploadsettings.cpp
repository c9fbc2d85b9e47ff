#include "decoderframes.h"
#include "logger.h"
#include "standinserver.h"
#include "stationwindow.h"
#include "uploadcontroller.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Answer = CommunityServer::Answer;
using Endpoint = CommunityServer::Endpoint;
using Satellite = SatelliteChanger::Satellites;

namespace {

// A wait for the client and the stand-in server, generous for the sanitizer build, where the
// first request also reads the system's certificate authorities.
constexpr int serverWaitMs = 60000;

// Each index gives a different 16-digit, zero-padded, upper-case hex string by adding i to a fixed
// base; for example i = 1 gives "00000000C3000001" and i = 45 gives "00000000C300002D".
QString packet(int i)
{
    return QStringLiteral("%1")
        .arg(0xC3000000u + static_cast<uint>(i), 16, 16, QLatin1Char('0'))
        .toUpper();
}

// Counts the "packets" array of every recorded bulk request, in the order they arrived. A body
// that does not parse as JSON yields a null document whose lookup is undefined, so it counts as 0.
QList<int> bulkSizes(const CommunityServer &server)
{
    QList<int> sizes;
    for (const auto &request : server.requests(Endpoint::Bulk))
        sizes << QJsonDocument::fromJson(request.body)["packets"].toArray().size();
    return sizes;
}

// How the window's upload client reaches the server: its time-out, and for the failures of a
// login, another address or no trust in the server's authority.
struct ClientOptions
{
    // Reply time-out handed to the client; timeOutsAreShownFromTheTenthErrorInARow lowers it to
    // 300 ms so its five time-outs finish quickly.
    int timeoutMs = 7000;
    QUrl apiBase;        // empty: the stand-in server
    bool trustCa = true; // trust the stand-in server's certificate authority
};

// The upload client the window is given: on the stand-in server, its queue in the server's scratch
// folder.
struct StandInUploader
{
    StandInServer standIn;
    std::unique_ptr<UploadController> uploader;

    // The queue folder is passed with a trailing slash, followed by the two file names; the
    // controller has no Qt parent, so its lifetime is that of this unique_ptr.
    explicit StandInUploader(const ClientOptions &options)
    {
        if (!standIn.start())
            return;
        UploadNetworkSettings network;
        if (options.trustCa)
            network.extraCaCertificates = standIn.authority.caCertificates();
        network.replyTimeoutMs = options.timeoutMs;
        uploader = std::make_unique<UploadController>(
            options.apiBase.isEmpty() ? standIn.server.apiBase() : options.apiBase,
            standIn.dir.path() + "/", "upload_queue.txt", "rejected_packets.txt", nullptr, network);
    }
};

// The program's window on that upload client, tall enough to show the whole settings page. The
// window goes before the client it shows.
struct UploadStation : StandInUploader, Station
{
    // Bases are built in declaration order, so StandInUploader has already created, or failed to
    // create, the controller when uploader.get() is passed to Station.
    explicit UploadStation(const QVariantMap &storedSettings = {},
                           const ClientOptions &options = {})
        : StandInUploader(options), Station(storedSettings, {{"uploader", uploader.get()}})
    {
        // window is null when the page failed to load; the 2000-pixel height keeps every control
        // on the settings page inside the window, so clicks reach it.
        if (window)
            window->setHeight(2000);
    }

    bool ready() const { return uploader && window; }
    QObject *dialog() { return find("settingsErrorDialog"); }
    QString footer(const char *name) { return value(name, "text").toString(); }
    // A label of the group as it shows, or empty while it is hidden.
    QString shownText(const char *name)
    {
        // Reads "visible" first so that a hidden label's stale text never counts as shown.
        return value(name, "visible").toBool() ? value(name, "text").toString() : QString();
    }

    void typeCredentials(const QString &username, const QString &password)
    {
        set("uploadUsernameField", "text", username);
        set("uploadPasswordField", "text", password);
    }
    void logIn()
    {
        typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        click("uploadLoginButton");
    }
    // The expected total is taken before feeding, so packets already pending count too: with 3
    // pending, queue(4, 6) waits for 6. The event loop runs while the count is polled for up to 5
    // s, and false is returned on time-out, which is why callers wrap this in QVERIFY.
    bool queue(int first, int last)
    {
        const int expected = uploader->remainingPackets() + last - first + 1;
        for (int i = first; i <= last; ++i)
            uploader->newPacket(packet(i), Satellite::TARN1);
        return QTest::qWaitFor([&] { return uploader->remainingPackets() == expected; }, 5000);
    }
};

// Matches by class name among direct children only and returns the first match, or null when the
// item has no tool tip.
QObject *toolTipOf(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickToolTip"))
            return child;
    }
    return nullptr;
}

} // namespace

class UploadSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Log files go to each test's working directory.
    void initTestCase() { Logger::instance().setLogDir(QString()); }

    // With an empty password the login button stays disabled; the last steps show that it needs
    // both fields non-empty: a password enables it and clearing the username disables it again.
    void groupStartsLoggedOutAndAsksForAPassword()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        QCOMPARE(upload.value("uploadUsernameField", "text").toString(),
                 QStringLiteral("username"));
        QCOMPARE(upload.value("uploadUsernameField", "maximumLength").toInt(), 64);
        QCOMPARE(upload.value("uploadPasswordField", "text").toString(), QString());
        QCOMPARE(upload.value("uploadPasswordField", "placeholderText").toString(),
                 QStringLiteral("Password"));
        QCOMPARE(upload.value("uploadPasswordField", "maximumLength").toInt(), 128);
        QCOMPARE(upload.value("uploadPasswordField", "echoMode").toInt(),
                 3); // TextInput.PasswordEchoOnEdit
        for (const char *name : {"uploadPasswordField", "uploadLoginButton"}) {
            QObject *tip = toolTipOf(upload.item(name));
            QVERIFY2(tip, name);
            QCOMPARE(tip->property("text").toString(),
                     QStringLiteral("Your password is not stored when you save your settings!"));
        }
        // Logout and force upload stay disabled as well, because nothing is logged in yet.
        for (const char *name : {"uploadLoginButton", "uploadLogoutButton", "forceUploadButton"})
            QVERIFY2(!upload.value(name, "enabled").toBool(), name);
        QCOMPARE(upload.value("automaticUploadSpin", "value").toInt(), 5);
        QCOMPARE(upload.value("automaticUploadSpin", "from").toInt(), 5);
        QCOMPARE(upload.value("automaticUploadSpin", "to").toInt(), 20);
        upload.set("uploadPasswordField", "text", "x");
        QVERIFY(upload.value("uploadLoginButton", "enabled").toBool());
        upload.set("uploadUsernameField", "text", "");
        QVERIFY(!upload.value("uploadLoginButton", "enabled").toBool());
    }

    void loginAndLogoutFollowTheClient()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        // The token endpoint is slowed so that the in-between "logging in" state lasts long enough
        // to be seen below.
        upload.standIn.server.setAnswer(Endpoint::Tokens, Answer::Normal, 500);
        // The username is wrapped in two spaces and a tab, and the Authorization check further
        // down expects the bare name, so the client trims it before sending.
        upload.typeCredentials(QStringLiteral("  ") + StandInServer::username + "\t",
                               QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY_WITH_TIMEOUT(upload.uploader->loggingIn(), serverWaitMs);
        // While the login runs, the busy indicator spins and all three login controls are locked.
        QVERIFY(upload.value("uploadLoginBusy", "running").toBool());
        for (const char *name : {"uploadUsernameField", "uploadPasswordField", "uploadLoginButton"})
            QVERIFY2(!upload.value(name, "enabled").toBool(), name);
        QTRY_VERIFY_WITH_TIMEOUT(upload.uploader->loggedIn(), serverWaitMs);
        QVERIFY(!upload.value("uploadLoginBusy", "running").toBool());
        QVERIFY(!upload.value("uploadUsernameField", "enabled").toBool());
        QVERIFY(upload.value("uploadLogoutButton", "enabled").toBool());
        QVERIFY(upload.value("forceUploadButton", "enabled").toBool());
        // The expected header is HTTP Basic: "user:password" in local 8-bit encoding,
        // Base64-encoded; the first recorded request is the token request.
        const QByteArray credentials = (QString::fromUtf8(StandInServer::username) + ':' +
                                        QString::fromUtf8(StandInServer::password))
                                           .toLocal8Bit();
        QCOMPARE(upload.standIn.server.requests().first().header("Authorization"),
                 "Basic " + credentials.toBase64());

        upload.click("uploadLogoutButton");
        // After logout the login controls unlock again and force upload locks.
        QTRY_VERIFY_WITH_TIMEOUT(!upload.uploader->loggedIn(), serverWaitMs);
        for (const char *name : {"uploadUsernameField", "uploadPasswordField", "uploadLoginButton"})
            QVERIFY2(upload.value(name, "enabled").toBool(), name);
        QVERIFY(!upload.value("forceUploadButton", "enabled").toBool());
    }

    // Nine single packets stay below a threshold of 10, so none is sent; lowering the spin box to
    // 9 makes the pending count reach the threshold and sends them as one bulk of 9.
    void packetsGoOnceTheSpinBoxCountIsReached()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        upload.set("automaticUploadSpin", "value", 10);
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY_WITH_TIMEOUT(upload.uploader->loggedIn(), serverWaitMs);
        for (int i = 1; i <= 9; ++i)
            QVERIFY(upload.queue(i, i));
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 9"));
        // Lowering the threshold to what is pending sends it all: nothing went before.
        upload.set("automaticUploadSpin", "value", 9);
        QTRY_COMPARE_WITH_TIMEOUT(upload.uploader->remainingPackets(), 0, serverWaitMs);
        QCOMPARE(bulkSizes(upload.standIn.server), QList<int>{9});
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 0"));
    }

    // The 45 packets are queued before login and go out afterwards in batches of at most 20,
    // giving 20, 20 and 5. Waiting for uploading() to end ensures the last answer has been handled
    // before the footer is read.
    void aBacklogGoesBatchAfterBatchOnceLoggedIn()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        QVERIFY(upload.queue(1, 45));
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 45"));
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_COMPARE_WITH_TIMEOUT(upload.uploader->remainingPackets(), 0, serverWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!upload.uploader->uploading(), serverWaitMs);
        QCOMPARE(bulkSizes(upload.standIn.server), (QList<int>{20, 20, 5}));
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 0"));
    }

    // A stored threshold of 20 keeps the 3 pending packets below it, so only the force button
    // sends them. That button becomes enabled only once the login completes.
    void forceUploadSendsWhatIsPending()
    {
        UploadStation upload({{"Upload/automaticUploadFrequency", 20}});
        QVERIFY(upload.ready());
        QCOMPARE(upload.value("automaticUploadSpin", "value").toInt(), 20);
        QVERIFY(upload.queue(1, 3));
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY_WITH_TIMEOUT(upload.value("forceUploadButton", "enabled").toBool(), serverWaitMs);
        upload.click("forceUploadButton");
        QTRY_COMPARE_WITH_TIMEOUT(upload.uploader->remainingPackets(), 0, serverWaitMs);
        QCOMPARE(bulkSizes(upload.standIn.server), QList<int>{3});
    }

    // A normal answer to a wrong password adds nothing to the error count, while a closed
    // connection adds one.
    void serverFailuresAreShown_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("errorsInARow");
        QTest::newRow("invalid credentials")
            << Answer::Normal << "not the password"
            << "Invalid credentials"
            << "You have provided an invalid username/password pair!" << 0;
        QTest::newRow("server down")
            << Answer::CloseConnection << QString::fromUtf8(StandInServer::password)
            << "Our server is down"
            << "Our server appears to be down.\n\nIf the problem persists, please get in contact "
               "with us!"
            << 1;
    }

    void serverFailuresAreShown()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, errorsInARow);
        UploadStation upload;
        QVERIFY(upload.ready());
        upload.standIn.server.setAnswer(Endpoint::Tokens, answer);
        upload.typeCredentials(StandInServer::username, password);
        upload.click("uploadLoginButton");
        // The dialog object is looked up once and polled, because it is shown only after the
        // failed reply comes back.
        QObject *dialog = upload.dialog();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), serverWaitMs);
        QCOMPARE(dialog->property("title").toString(), title);
        QCOMPARE(dialog->property("text").toString(), text);
        QCOMPARE(upload.uploader->recentErrors(), errorsInARow);
        QCOMPARE(upload.footer("uploadErrorsLabel"),
                 QStringLiteral("Recent upload errors: %1").arg(errorsInARow));
        // After a failed login the button is enabled again, because the fields still hold their
        // text.
        QVERIFY(upload.value("uploadLoginButton", "enabled").toBool());
    }

    // Automatic uploads against a failing server: one bulk request, then a pause that the group
    // shows with the last error and its time; a closed connection opens "Our server is down"
    // once, not at every retry.
    void aFailingServerIsShownWithTheLastErrorAndThePause_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("dialogTitle"); // empty: no dialog
        QTest::newRow("500") << Answer::ServerError
                             << "Bulk upload failed: the community server answered 500 Internal "
                                "Server Error"
                             << QString();
        QTest::newRow("connection closed")
            << Answer::CloseConnection
            << "Bulk upload failed: the community server closed the connection without an answer"
            << "Our server is down";
    }

    void aFailingServerIsShownWithTheLastErrorAndThePause()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, failure);
        QFETCH(QString, dialogTitle);
        UploadStation upload;
        QVERIFY(upload.ready());
        // Only the bulk endpoint fails, so the login succeeds and the five queued packets trigger
        // the failing automatic upload.
        upload.standIn.server.setAnswer(Endpoint::Bulk, answer);
        QVERIFY(upload.queue(1, 5));
        QVERIFY(upload.shownText("uploadLastError").isEmpty());
        // The spy is set up before login so that it counts every serverDown emission, including
        // the first one.
        QSignalSpy serverDown(upload.uploader.get(), &UploadController::serverDown);
        upload.logIn();
        QTRY_VERIFY_WITH_TIMEOUT(upload.uploader->automaticUploadWaiting(), serverWaitMs);
        QCOMPARE(upload.uploader->lastError(), failure);
        // QTRY because the label updates after the controller records the error; the time shown is
        // the controller's own lastErrorTime in local time, formatted to the second.
        QTRY_COMPARE(
            upload.shownText("uploadLastError"),
            QStringLiteral("Last error at %1: %2")
                .arg(upload.uploader->lastErrorTime().toLocalTime().toString("yyyy-MM-dd HH:mm:ss"),
                     failure));
        QCOMPARE(upload.shownText("uploadNextAttempt"),
                 QStringLiteral("Automatic upload paused until ") +
                     upload.uploader->nextAutomaticUpload().toLocalTime().toString("HH:mm:ss"));
        QObject *dialog = upload.dialog();
        QCOMPARE(dialog->property("visible").toBool(), !dialogTitle.isEmpty());
        if (!dialogTitle.isEmpty())
            QCOMPARE(dialog->property("title").toString(), dialogTitle);

        // No request arrives for 3 s, so the pause holds; wait() returns false when its time runs
        // out. The five packets stay pending, and the dialog count shows that "server down" was
        // emitted no more than once.
        QSignalSpy requests(&upload.standIn.server, &CommunityServer::requestReceived);
        QVERIFY(!requests.wait(3000));
        QCOMPARE(serverDown.count(), dialogTitle.isEmpty() ? 0 : 1);
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 5"));
    }

    // A login that fails for a reason without a dialog of its own says so in words.
    void aFailedLoginSaysWhy_data()
    {
        QTest::addColumn<QUrl>("apiBase");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("failure"); // how the text starts
        QTest::newRow("unknown host")
            << QUrl("https://nohost.invalid:8080/api/") << true
            << "Login failed: the community server's host nohost.invalid was not found";
        QTest::newRow("TLS") << QUrl() << false
                             << "Login failed: the secure connection (TLS) to the community "
                                "server failed: ";
    }

    void aFailedLoginSaysWhy()
    {
        QFETCH(QUrl, apiBase);
        QFETCH(bool, trustCa);
        QFETCH(QString, failure);
        ClientOptions options;
        options.apiBase = apiBase;
        options.trustCa = trustCa;
        UploadStation upload({}, options);
        QVERIFY(upload.ready());
        upload.logIn();
        QObject *dialog = upload.dialog();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), serverWaitMs);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Login failed"));
        const QString text = dialog->property("text").toString();
        QVERIFY2(text.startsWith(failure), qPrintable(text));
        // The dialog, the controller's lastError and the end of the last-error label all carry the
        // same text.
        QCOMPARE(upload.uploader->lastError(), text);
        QVERIFY(upload.shownText("uploadLastError").endsWith(text));
        QVERIFY(!upload.uploader->loggedIn());
        QVERIFY(upload.value("uploadLoginButton", "enabled").toBool());
    }

    // The token endpoint never answers, so each click ends in a time-out of 300 ms. Each time-out
    // adds 2 to the error count, and the dialog appears only on the fifth click, when the count
    // reaches 10; before each next click the loop waits for the button to be enabled again.
    void timeOutsAreShownFromTheTenthErrorInARow()
    {
        ClientOptions options;
        options.timeoutMs = 300;
        UploadStation upload({}, options);
        QVERIFY(upload.ready());
        upload.standIn.server.setAnswer(Endpoint::Tokens, Answer::NoReply);
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        QSignalSpy timedOut(upload.uploader.get(), &UploadController::timedOut);
        QObject *dialog = upload.dialog();
        // Each time-out counts twice: itself and the request it cancels.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            upload.click("uploadLoginButton");
            QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), attempt, serverWaitMs);
            QCOMPARE(upload.uploader->recentErrors(), 2 * attempt);
            QCOMPARE(upload.footer("uploadErrorsLabel"),
                     QStringLiteral("Recent upload errors: %1").arg(2 * attempt));
            QCOMPARE(dialog->property("visible").toBool(), attempt == 5);
            QTRY_VERIFY_WITH_TIMEOUT(upload.value("uploadLoginButton", "enabled").toBool(), serverWaitMs);
        }
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Operation timed out"));
        QCOMPARE(dialog->property("text").toString(),
                 QStringLiteral("The operation towards our server has timed out.\nPlease ensure "
                                "the problem is not on your end and try again.\n\nIf you believe "
                                "the issue is on our end, please get in contact with us!"));
    }

    // The bulk endpoint never answers, so an upload is still in flight when the window closes, and
    // the client is expected to log out anyway.
    void closingTheWindowMidUploadLogsOut()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        upload.standIn.server.setAnswer(Endpoint::Bulk, Answer::NoReply);
        QVERIFY(upload.queue(1, 5));
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY_WITH_TIMEOUT(upload.uploader->uploading(), serverWaitMs);
        upload.window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!upload.uploader->loggedIn(), serverWaitMs);
    }

    // The stored values show in the fields, then new ones are typed; saving trims " station-9 " to
    // "station-9" and stores 12. The raw settings file is searched byte by byte, so the password
    // appears under no key at all.
    void userNameAndCountAreSavedButNeverThePassword()
    {
        UploadStation upload(
            {{"Upload/username", "station-4"}, {"Upload/automaticUploadFrequency", 17}});
        QVERIFY(upload.ready());
        QCOMPARE(upload.value("uploadUsernameField", "text").toString(),
                 QStringLiteral("station-4"));
        QCOMPARE(upload.value("automaticUploadSpin", "value").toInt(), 17);
        upload.typeCredentials(QStringLiteral(" station-9 "), QStringLiteral("hunter2-secret"));
        upload.set("automaticUploadSpin", "value", 12);
        QVariant saved;
        // Calls the page's QML saveSettings function, which returns true on success.
        QMetaObject::invokeMethod(upload.find("settingsPage"), "saveSettings",
                                  Q_RETURN_ARG(QVariant, saved));
        QVERIFY(saved.toBool());
        QSettings store;
        QCOMPARE(store.value("Upload/username").toString(), QStringLiteral("station-9"));
        QCOMPARE(store.value("Upload/automaticUploadFrequency").toInt(), 12);
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("hunter2-secret"));
    }

    // This Station gets no injected uploader, so it builds the program's own client and decoder.
    void receivedPacketsAreQueuedAndCountedInTheFooter()
    {
        // The program's own upload client, fed by its decoder.
        Station station;
        QVERIFY(station.window);
        QObject *decoder = station.contextObject("packetDecoder");
        auto *uploader = station.contextObject<UploadController>("uploader");
        QCOMPARE(station.value("pendingPacketsLabel", "text").toString(),
                 QStringLiteral("Pending packets: 0"));
        QCOMPARE(station.value("uploadErrorsLabel", "text").toString(),
                 QStringLiteral("Recent upload errors: 0"));
        const QByteArray received = DownlinkFrames::packet(3, 128, 1);
        const QByteArray typed = DownlinkFrames::packet(3, 128, 2);
        // Both packets go through the decoder's manual input: the one tagged "MANUAL" is not
        // queued, and the one tagged "GNDConnection" is, which leaves exactly one pending.
        QMetaObject::invokeMethod(decoder, "manualPacketInput", Q_ARG(QString, "MANUAL"),
                                  Q_ARG(QString, QString::fromLatin1(typed.toHex().toUpper())));
        QMetaObject::invokeMethod(decoder, "manualPacketInput", Q_ARG(QString, "GNDConnection"),
                                  Q_ARG(QString, QString::fromLatin1(received.toHex().toUpper())));
        QTRY_COMPARE_WITH_TIMEOUT(uploader->remainingPackets(), 1, serverWaitMs);
        QCOMPARE(station.value("pendingPacketsLabel", "text").toString(),
                 QStringLiteral("Pending packets: 1"));
        // The queue file sits under pending_uploads with a name ending in _upload_queue.txt; each
        // line is "satellite|HEX" followed by a newline.
        const QDir pending(station.dir.filePath("pending_uploads"));
        const QStringList files = pending.entryList({"*_upload_queue.txt"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(pending.filePath(files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An empty settings store selects TARN-P.
        QCOMPARE(file.readAll(), "tarnp|" + received.toHex().toUpper() + '\n');
    }
};

int main(int argc, char *argv[])
{
    // Set before the application is created so that Qt Quick Controls reads it when it starts.
    qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    QApplication application(argc, argv);
    UploadSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uploadsettings.moc"
