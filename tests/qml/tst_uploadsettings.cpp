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

QString packet(int i)
{
    return QStringLiteral("%1")
        .arg(0xC3000000u + static_cast<uint>(i), 16, 16, QLatin1Char('0'))
        .toUpper();
}

QList<int> bulkSizes(const CommunityServer &server)
{
    QList<int> sizes;
    for (const auto &request : server.requests(Endpoint::Bulk))
        sizes << QJsonDocument::fromJson(request.body)["packets"].toArray().size();
    return sizes;
}

// The upload client the window is given: on the stand-in server, its queue in the server's scratch
// folder.
struct StandInUploader
{
    StandInServer standIn;
    std::unique_ptr<UploadController> uploader;

    explicit StandInUploader(int timeoutMs)
    {
        if (!standIn.start())
            return;
        UploadNetworkSettings network;
        network.extraCaCertificates = standIn.authority.caCertificates();
        network.replyTimeoutMs = timeoutMs;
        uploader = std::make_unique<UploadController>(standIn.server.apiBase(),
                                                      standIn.dir.path() + "/", "upload_queue.txt",
                                                      "rejected_packets.txt", nullptr, network);
    }
};

// The program's window on that upload client, tall enough to show the whole settings page. The
// window goes before the client it shows.
struct UploadStation : StandInUploader, Station
{
    explicit UploadStation(const QVariantMap &storedSettings = {}, int timeoutMs = 7000)
        : StandInUploader(timeoutMs), Station(storedSettings, {{"uploader", uploader.get()}})
    {
        if (window)
            window->setHeight(2000);
    }

    bool ready() const { return uploader && window; }
    QObject *dialog() { return find("settingsErrorDialog"); }
    QString footer(const char *name) { return value(name, "text").toString(); }

    void typeCredentials(const QString &username, const QString &password)
    {
        set("uploadUsernameField", "text", username);
        set("uploadPasswordField", "text", password);
    }
    bool queue(int first, int last)
    {
        const int expected = uploader->remainingPackets() + last - first + 1;
        for (int i = first; i <= last; ++i)
            uploader->newPacket(packet(i), Satellite::TARN1);
        return QTest::qWaitFor([&] { return uploader->remainingPackets() == expected; }, 5000);
    }
};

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
        upload.standIn.server.setAnswer(Endpoint::Tokens, Answer::Normal, 500);
        upload.typeCredentials(QStringLiteral("  ") + StandInServer::username + "\t",
                               QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY(upload.uploader->loggingIn());
        QVERIFY(upload.value("uploadLoginBusy", "running").toBool());
        for (const char *name : {"uploadUsernameField", "uploadPasswordField", "uploadLoginButton"})
            QVERIFY2(!upload.value(name, "enabled").toBool(), name);
        QTRY_VERIFY(upload.uploader->loggedIn());
        QVERIFY(!upload.value("uploadLoginBusy", "running").toBool());
        QVERIFY(!upload.value("uploadUsernameField", "enabled").toBool());
        QVERIFY(upload.value("uploadLogoutButton", "enabled").toBool());
        QVERIFY(upload.value("forceUploadButton", "enabled").toBool());
        const QByteArray credentials = (QString::fromUtf8(StandInServer::username) + ':' +
                                        QString::fromUtf8(StandInServer::password))
                                           .toLocal8Bit();
        QCOMPARE(upload.standIn.server.requests().first().header("Authorization"),
                 "Basic " + credentials.toBase64());

        upload.click("uploadLogoutButton");
        QTRY_VERIFY(!upload.uploader->loggedIn());
        for (const char *name : {"uploadUsernameField", "uploadPasswordField", "uploadLoginButton"})
            QVERIFY2(upload.value(name, "enabled").toBool(), name);
        QVERIFY(!upload.value("forceUploadButton", "enabled").toBool());
    }

    void packetsGoOnceTheSpinBoxCountIsReached()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        upload.set("automaticUploadSpin", "value", 10);
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY(upload.uploader->loggedIn());
        for (int i = 1; i <= 9; ++i)
            QVERIFY(upload.queue(i, i));
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 9"));
        // Lowering the threshold to what is pending sends it all: nothing went before.
        upload.set("automaticUploadSpin", "value", 9);
        QTRY_COMPARE(upload.uploader->remainingPackets(), 0);
        QCOMPARE(bulkSizes(upload.standIn.server), QList<int>{9});
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 0"));
    }

    void aBacklogGoesBatchAfterBatchOnceLoggedIn()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        QVERIFY(upload.queue(1, 45));
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 45"));
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_COMPARE_WITH_TIMEOUT(upload.uploader->remainingPackets(), 0, 20000);
        QTRY_VERIFY(!upload.uploader->uploading());
        QCOMPARE(bulkSizes(upload.standIn.server), (QList<int>{20, 20, 5}));
        QCOMPARE(upload.footer("pendingPacketsLabel"), QStringLiteral("Pending packets: 0"));
    }

    void forceUploadSendsWhatIsPending()
    {
        UploadStation upload({{"Upload/automaticUploadFrequency", 20}});
        QVERIFY(upload.ready());
        QCOMPARE(upload.value("automaticUploadSpin", "value").toInt(), 20);
        QVERIFY(upload.queue(1, 3));
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY(upload.value("forceUploadButton", "enabled").toBool());
        upload.click("forceUploadButton");
        QTRY_COMPARE(upload.uploader->remainingPackets(), 0);
        QCOMPARE(bulkSizes(upload.standIn.server), QList<int>{3});
    }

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
        QObject *dialog = upload.dialog();
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), title);
        QCOMPARE(dialog->property("text").toString(), text);
        QCOMPARE(upload.uploader->recentErrors(), errorsInARow);
        QCOMPARE(upload.footer("uploadErrorsLabel"),
                 QStringLiteral("Recent upload errors: %1").arg(errorsInARow));
        QVERIFY(upload.value("uploadLoginButton", "enabled").toBool());
    }

    void timeOutsAreShownFromTheTenthErrorInARow()
    {
        UploadStation upload({}, 300);
        QVERIFY(upload.ready());
        upload.standIn.server.setAnswer(Endpoint::Tokens, Answer::NoReply);
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        QSignalSpy timedOut(upload.uploader.get(), &UploadController::timedOut);
        QObject *dialog = upload.dialog();
        // Each time-out counts twice: itself and the request it cancels.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            upload.click("uploadLoginButton");
            QTRY_COMPARE(timedOut.count(), attempt);
            QCOMPARE(upload.uploader->recentErrors(), 2 * attempt);
            QCOMPARE(upload.footer("uploadErrorsLabel"),
                     QStringLiteral("Recent upload errors: %1").arg(2 * attempt));
            QCOMPARE(dialog->property("visible").toBool(), attempt == 5);
            QTRY_VERIFY(upload.value("uploadLoginButton", "enabled").toBool());
        }
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Operation timed out"));
        QCOMPARE(dialog->property("text").toString(),
                 QStringLiteral("The operation towards our server has timed out.\nPlease ensure "
                                "the problem is not on your end and try again.\n\nIf you believe "
                                "the issue is on our end, please get in contact with us!"));
    }

    void closingTheWindowMidUploadLogsOut()
    {
        UploadStation upload;
        QVERIFY(upload.ready());
        upload.standIn.server.setAnswer(Endpoint::Bulk, Answer::NoReply);
        QVERIFY(upload.queue(1, 5));
        upload.typeCredentials(StandInServer::username, QString::fromUtf8(StandInServer::password));
        upload.click("uploadLoginButton");
        QTRY_VERIFY(upload.uploader->uploading());
        upload.window->close();
        QTRY_VERIFY(!upload.uploader->loggedIn());
    }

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
        QMetaObject::invokeMethod(decoder, "manualPacketInput", Q_ARG(QString, "MANUAL"),
                                  Q_ARG(QString, QString::fromLatin1(typed.toHex().toUpper())));
        QMetaObject::invokeMethod(decoder, "manualPacketInput", Q_ARG(QString, "GNDConnection"),
                                  Q_ARG(QString, QString::fromLatin1(received.toHex().toUpper())));
        QTRY_COMPARE(uploader->remainingPackets(), 1);
        QCOMPARE(station.value("pendingPacketsLabel", "text").toString(),
                 QStringLiteral("Pending packets: 1"));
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
    qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    QApplication application(argc, argv);
    UploadSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uploadsettings.moc"
