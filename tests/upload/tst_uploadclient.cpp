#include "messagecapture.h"
#include "standinserver.h"
#include "uploadcontroller.h"
#include "uploadworker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Answer = CommunityServer::Answer;
using Endpoint = CommunityServer::Endpoint;
using Satellite = SatelliteChanger::Satellites;

namespace {

const QString parsingError = QStringLiteral("Parsing error during reply processing");

// Packet number i: eight bytes in upper-case hexadecimal.
QString packet(int i)
{
    return QStringLiteral("%1")
        .arg(0xA5000000u + static_cast<uint>(i), 16, 16, QLatin1Char('0'))
        .toUpper();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The queue-file lines of packets first .. last of satellite key.
QByteArray queueLines(int first, int last, const char *key = "tarn1")
{
    QByteArray lines;
    for (int i = first; i <= last; ++i)
        lines += QByteArray(key) + '|' + packet(i).toLatin1() + '\n';
    return lines;
}

// The upload client on a scratch pending folder, talking to the stand-in server and trusting its
// certificate authority.
struct Client
{
    QTemporaryDir dir;
    QString pending = dir.path() + QLatin1Char('/');
    std::unique_ptr<UploadController> controller;

    void start(const QUrl &apiBase, const UploadNetworkSettings &network)
    {
        controller = std::make_unique<UploadController>(apiBase, pending, "upload_queue.txt",
                                                        "rejected_packets.txt", nullptr, network);
    }
    Client(StandInServer &standIn, int timeoutMs = 7000)
    {
        UploadNetworkSettings network;
        network.extraCaCertificates = standIn.authority.caCertificates();
        network.replyTimeoutMs = timeoutMs;
        start(standIn.server.apiBase(), network);
    }
    Client(const QUrl &apiBase, const UploadNetworkSettings &network) { start(apiBase, network); }

    UploadController *operator->() { return controller.get(); }

    // This run's queue file, found by its pattern; empty when none was written.
    QStringList queueFiles() const
    {
        return QDir(pending).entryList({"*_upload_queue.txt"}, QDir::Files);
    }
    QByteArray queueFile() const
    {
        const QStringList files = queueFiles();
        return files.size() == 1 ? readAll(pending + files.first()) : QByteArray("<no file>");
    }
    QByteArray rejectedFile() const { return readAll(pending + "rejected_packets.txt"); }
};

bool queuePackets(Client &client, int first, int last, Satellite satellite = Satellite::TARN1)
{
    for (int i = first; i <= last; ++i)
        client->newPacket(packet(i), satellite);
    const int expected = client->remainingPackets() + last - first + 1;
    return QTest::qWaitFor([&] { return client->remainingPackets() == expected; }, 5000);
}

bool logIn(Client &client, const char *password = StandInServer::password)
{
    client->login(QString::fromUtf8(StandInServer::username), QString::fromUtf8(password));
    return QTest::qWaitFor([&] { return client->loggedIn(); }, 10000);
}

// Calls upload() and waits until the bulk request has ended (the busy flag has risen and fallen).
bool uploadOnce(Client &client)
{
    QSignalSpy busy(client.controller.get(), &UploadController::isCurrentlyUploadingChanged);
    client->upload();
    return QTest::qWaitFor([&] { return busy.count() == 2; }, 10000);
}

QStringList packetsOf(const QList<QJsonObject> &objects)
{
    QStringList packets;
    for (const QJsonObject &object : objects)
        packets << object.value("packet").toString();
    return packets;
}

QStringList packets(int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << packet(i);
    return list;
}

} // namespace

class UploadClientTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSatelliteTypes(); }

    void loginPostsTheCredentialsAndLogsIn()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QSignalSpy loggingIn(client.controller.get(),
                             &UploadController::isCurrentlyLoggingInChanged);
        QVERIFY(logIn(client));
        QCOMPARE(loggingIn.count(), 2);
        QVERIFY(!client->loggingIn());
        QCOMPARE(client->recentErrors(), 0);

        QCOMPARE(standIn.server.requests().size(), 1);
        const CommunityServer::Request request = standIn.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/tokens"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        const QByteArray credentials = (QString::fromUtf8(StandInServer::username) + ':' +
                                        QString::fromUtf8(StandInServer::password))
                                           .toLocal8Bit();
        QCOMPARE(request.header("Authorization"), "Basic " + credentials.toBase64());
        QCOMPARE(request.header("Content-Length"), QByteArray("0"));
        QVERIFY(request.body.isEmpty());
    }

    void anEmptyUserNameSendsNothing()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QSignalSpy loggingIn(client.controller.get(),
                             &UploadController::isCurrentlyLoggingInChanged);
        client->login(QString(), QString::fromUtf8(StandInServer::password));
        QVERIFY(logIn(client));
        // Only the second login reached the server.
        QCOMPARE(standIn.server.requests().size(), 1);
        QCOMPARE(loggingIn.count(), 2);
    }

    void uploadBeforeLoginSendsNothing()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 3));
        QSignalSpy busy(client.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        client->upload();
        emit client->uploadInWorker(); // past the controller's own check, to the worker
        QVERIFY(logIn(client));        // handled after the uploads: they would have shown by now
        QCOMPARE(busy.count(), 0);
        QVERIFY(uploadOnce(client));
        QCOMPARE(standIn.server.requests(Endpoint::Bulk).size(), 1);
        QCOMPARE(packetsOf(standIn.server.acceptedPackets()), packets(1, 3));
    }

    void bulkRequestCarriesTheHeadOfTheQueueByteForByte()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        client->newPacket(packet(1), Satellite::TARN1);
        client->newPacket(packet(2), Satellite::TARNP);
        client->newPacket(packet(3), Satellite::HUX1);
        QTRY_COMPARE(client->remainingPackets(), 3);
        QVERIFY(logIn(client));
        QVERIFY(uploadOnce(client));

        const CommunityServer::Request request = standIn.server.requests(Endpoint::Bulk).first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/packets/bulk"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"),
                 "Bearer " + standIn.server.issuedTokens().first().toLatin1());
        QCOMPARE(request.body, QByteArray("{\"packets\":[{\"packet\":\"") + packet(1).toLatin1() +
                                   "\",\"satellite\":\"tarn1\"},{\"packet\":\"" +
                                   packet(2).toLatin1() +
                                   "\",\"satellite\":\"tarnp\"},{\"packet\":\"" +
                                   packet(3).toLatin1() + "\",\"satellite\":\"hux1\"}]}");
        QCOMPARE(client->remainingPackets(), 0);
        QCOMPARE(client.queueFile(), QByteArray());
    }

    void aBacklogGoesInBatchesOfTwenty()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 45));
        QVERIFY(logIn(client));
        const QList<int> remainingAfter{25, 5, 0};
        for (int batch = 0; batch < 3; ++batch) {
            QVERIFY(uploadOnce(client));
            QCOMPARE(client->remainingPackets(), remainingAfter[batch]);
            QCOMPARE(client.queueFile(), queueLines(46 - remainingAfter[batch], 45));
        }
        QList<int> sizes;
        for (const auto &request : standIn.server.requests(Endpoint::Bulk))
            sizes << QJsonDocument::fromJson(request.body)["packets"].toArray().size();
        QCOMPARE(sizes, (QList<int>{20, 20, 5}));
        QCOMPARE(packetsOf(standIn.server.acceptedPackets()), packets(1, 45));
        // Nothing left: a further call sends nothing.
        QSignalSpy busy(client.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        client->upload();
        client->logout(); // handled after the upload: it would have shown by now
        QTRY_VERIFY(!client->loggedIn());
        QCOMPARE(busy.count(), 0);
    }

    void noSecondBulkRequestWhileOneIsOutstanding()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.setAnswer(Endpoint::Bulk, Answer::Normal, 300);
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 30));
        QVERIFY(logIn(client));
        QSignalSpy busy(client.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        client->upload();
        QTRY_COMPARE(standIn.server.requests(Endpoint::Bulk).size(), 1);
        client->upload();
        emit client->uploadInWorker(); // past the controller's own check, to the worker
        QTRY_COMPARE(busy.count(), 2);
        QCOMPARE(standIn.server.requests(Endpoint::Bulk).size(), 1);
        QCOMPARE(client->remainingPackets(), 10);
    }

    void packetsWithoutASatelliteAreNotQueued()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QSignalSpy remaining(client.controller.get(), &UploadController::remainingChanged);
        client->newPacket(packet(1), Satellite::UNSET);
        client->newPacket(packet(2), Satellite::HUX1);
        QTRY_COMPARE(client->remainingPackets(), 1);
        QCOMPARE(remaining.count(), 1);
        QCOMPARE(client.queueFile(), queueLines(2, 2, "hux1"));
    }

    void eachNewPacketRewritesThisRunsQueueFile()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QVERIFY(client.queueFiles().isEmpty());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(queuePackets(client, i, i, Satellite::TARNP));
            QCOMPARE(client.queueFile(), queueLines(1, i, "tarnp"));
        }
    }

    void eachRunWritesItsOwnQueueFile()
    {
        QTemporaryDir dir;
        const QString pending = dir.path() + '/';
        QStringList names;
        for (int run = 1; run <= 3; ++run) {
            UploadController controller(QUrl("https://127.0.0.1:9/api/"), pending,
                                        "upload_queue.txt", "rejected_packets.txt");
            controller.newPacket(packet(run), Satellite::TARN1);
            QTRY_COMPARE(controller.remainingPackets(), run); // the earlier runs' merged
            names += QDir(pending).entryList({"*_upload_queue.txt"});
        }
        QCOMPARE(names.size(), 3);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
        for (const QString &name : names)
            QVERIFY2(
                QRegularExpression("^[A-Za-z0-9]{6}_upload_queue\\.txt$").match(name).hasMatch(),
                qPrintable(name));
        QCOMPARE(readAll(pending + names.last()), queueLines(1, 3));
    }

    void packetsHandedOverBeforeTheEndAreInTheFile()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        for (int i = 1; i <= 200; ++i)
            client->newPacket(packet(i), Satellite::TARN1);
        client.controller.reset();
        QCOMPARE(client.queueFile(), queueLines(1, 200));
    }

    void aRefusedPacketGoesToTheRejectedFile()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.refusePacket(packet(2).toLatin1(), "Packet already received");
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 3));
        QVERIFY(logIn(client));
        QSignalSpy errors(client.controller.get(), &UploadController::uploadError);
        QVERIFY(uploadOnce(client));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Packet already received"));
        QCOMPARE(client.rejectedFile(), queueLines(2, 2));
        QCOMPARE(client->remainingPackets(), 0);
        QCOMPARE(client.queueFile(), QByteArray());
        QCOMPARE(packetsOf(standIn.server.acceptedPackets()), (QStringList{packet(1), packet(3)}));
        QCOMPARE(client->recentErrors(), 0);
    }

    void aRefusedPacketStaysQueuedWhenTheRejectedFileCannotBeWritten()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.refusePacket(packet(1).toLatin1(), "Malformed packet");
        Client client(standIn);
        QVERIFY(QDir().mkpath(client.pending + "rejected_packets.txt")); // a folder: no appending
        QVERIFY(queuePackets(client, 1, 3));
        QVERIFY(logIn(client));
        QVERIFY(uploadOnce(client));
        QCOMPARE(client->remainingPackets(), 1);
        QCOMPARE(client.queueFile(), queueLines(1, 1));
        QCOMPARE(packetsOf(standIn.server.acceptedPackets()), packets(2, 3));
    }

    void resultsBeyondThePacketsSentAreIgnored()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.setAnswer(Endpoint::Bulk, Answer::ExtraResults);
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 25));
        QVERIFY(logIn(client));
        MessageCapture capture;
        QVERIFY(uploadOnce(client));
        QCOMPARE(client->remainingPackets(), 5);
        QCOMPARE(client.queueFile(), queueLines(21, 25));
        QVERIFY(capture.warnings().contains(
            "The bulk reply has 23 results for 20 packets sent; the extra ones are ignored"));
    }

    void earlierQueueFilesAreMergedAndDeleted()
    {
        QTemporaryDir dir;
        const QString pending = dir.path() + '/';
        QVERIFY(writeFile(pending + "Ab3xYz_upload_queue.txt", queueLines(1, 3)));
        QVERIFY(writeFile(pending + "QQ77pp_upload_queue.txt", queueLines(4, 5, "hux1")));
        QVERIFY(writeFile(pending + "notes.txt", "tarn1|AA\n"));
        QVERIFY(writeFile(pending + "old_upload_queue.txt.bad", "tarn1|BB\n"));
        {
            UploadController controller(QUrl("https://127.0.0.1:9/api/"), pending,
                                        "upload_queue.txt", "rejected_packets.txt");
            QTRY_COMPARE(controller.remainingPackets(), 5);
        }
        const QStringList files = QDir(pending).entryList({"*_upload_queue.txt"});
        QCOMPARE(files.size(), 1);
        QVERIFY(!files.contains("Ab3xYz_upload_queue.txt") &&
                !files.contains("QQ77pp_upload_queue.txt"));
        const QByteArray merged = readAll(pending + files.first());
        // The files are listed in no particular order.
        QVERIFY(merged == queueLines(1, 3) + queueLines(4, 5, "hux1") ||
                merged == queueLines(4, 5, "hux1") + queueLines(1, 3));
        QCOMPARE(readAll(pending + "notes.txt"), QByteArray("tarn1|AA\n"));
        QCOMPARE(readAll(pending + "old_upload_queue.txt.bad"), QByteArray("tarn1|BB\n"));
    }

    void aFileWithAMalformedLineIsMergedAndSetAside()
    {
        QTemporaryDir dir;
        const QString pending = dir.path() + '/';
        const QByteArray withBadLine = queueLines(1, 2) + "tarn1 and no bar\n" + queueLines(3, 4);
        QVERIFY(writeFile(pending + "Ab3xYz_upload_queue.txt", withBadLine));
        QVERIFY(writeFile(pending + "Ab3xYz_upload_queue.txt.bad", "an earlier one\n"));
        for (int run = 0; run < 2; ++run) {
            UploadController controller(QUrl("https://127.0.0.1:9/api/"), pending,
                                        "upload_queue.txt", "rejected_packets.txt");
            // The second run finds the first run's file alone: the bad file is not merged again.
            QTRY_COMPARE(controller.remainingPackets(), 4);
        }
        const QStringList files = QDir(pending).entryList({"*_upload_queue.txt"});
        QCOMPARE(files.size(), 1);
        QCOMPARE(readAll(pending + files.first()), queueLines(1, 4));
        QCOMPARE(readAll(pending + "Ab3xYz_upload_queue.txt.2.bad"), withBadLine);
        QCOMPARE(readAll(pending + "Ab3xYz_upload_queue.txt.bad"), QByteArray("an earlier one\n"));
    }

    void anUnauthorisedBulkRequestLogsInOnceAgain()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 3));
        QVERIFY(logIn(client));
        standIn.server.forgetTokens();
        QSignalSpy invalid(client.controller.get(), &UploadController::invalidLoginCredentials);
        QSignalSpy loggedIn(client.controller.get(), &UploadController::isLoggedInChanged);
        QVERIFY(uploadOnce(client));
        QTRY_COMPARE(loggedIn.count(), 2); // out, and in again with a new token
        QVERIFY(client->loggedIn());
        QCOMPARE(standIn.server.requests(Endpoint::Tokens).size(), 2);
        QCOMPARE(standIn.server.requests(Endpoint::Tokens).last().header("Authorization"),
                 standIn.server.requests(Endpoint::Tokens).first().header("Authorization"));
        QCOMPARE(invalid.count(), 0);
        QCOMPARE(client->recentErrors(), 0);
        QCOMPARE(client->remainingPackets(), 3);
        QVERIFY(uploadOnce(client));
        QCOMPARE(client->remainingPackets(), 0);
    }

    void aSecondUnauthorisedBulkRequestEndsTheSession()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.setAnswer(Endpoint::Bulk, Answer::Unauthorized);
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 3));
        QVERIFY(logIn(client));
        QSignalSpy invalid(client.controller.get(), &UploadController::invalidLoginCredentials);
        QVERIFY(uploadOnce(client));
        QTRY_VERIFY(client->loggedIn());
        QCOMPARE(invalid.count(), 0);
        QVERIFY(uploadOnce(client));
        QCOMPARE(invalid.count(), 1);
        QVERIFY(!client->loggedIn());
        QCOMPARE(client->recentErrors(), 1);
        QCOMPARE(standIn.server.requests(Endpoint::Tokens).size(), 2);
        QCOMPARE(standIn.server.requests(Endpoint::Bulk).size(), 2);
        QCOMPARE(client.queueFile(), queueLines(1, 3));
    }

    void anUnauthorisedLoginIsNoErrorInARow()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QSignalSpy invalid(client.controller.get(), &UploadController::invalidLoginCredentials);
        QSignalSpy errors(client.controller.get(), &UploadController::uploadError);
        client->login(QString::fromUtf8(StandInServer::username), "wrong password");
        QTRY_COMPARE(invalid.count(), 1);
        QTRY_VERIFY(!client->loggingIn());
        QVERIFY(!client->loggedIn());
        QCOMPARE(client->recentErrors(), 0);
        QCOMPARE(errors.count(), 0);
    }

    void onlyASuccessfulBulkReplyResetsErrorsInARow()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.queueAnswer(Endpoint::Tokens, Answer::WithoutKey);
        standIn.server.queueAnswer(Endpoint::Tokens, Answer::NotAnObject);
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 1));
        for (int failed = 1; failed <= 2; ++failed) {
            client->login(QString::fromUtf8(StandInServer::username),
                          QString::fromUtf8(StandInServer::password));
            QTRY_COMPARE(client->recentErrors(), failed);
            QTRY_VERIFY(!client->loggingIn());
        }
        QVERIFY(logIn(client));
        QCOMPARE(client->recentErrors(), 2);
        QVERIFY(uploadOnce(client));
        QCOMPARE(client->recentErrors(), 0);
    }

    void unreadableLoginRepliesFailTheLogin_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("not JSON") << Answer::MalformedJson << QStringList{};
        QTest::newRow("not an object")
            << Answer::NotAnObject << QStringList{"Can not be parsed to a QJsonObject"};
        QTest::newRow("no token") << Answer::WithoutKey
                                  << QStringList{"[status] doesn't contain the token"};
        QTest::newRow("token not a text")
            << Answer::WrongType
            << QStringList{"The token of the login reply is not a non-empty text"};
        QTest::newRow("empty token")
            << Answer::EmptyValue
            << QStringList{"The token of the login reply is not a non-empty text"};
    }

    void unreadableLoginRepliesFailTheLogin()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, warnings);
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.setAnswer(Endpoint::Tokens, answer);
        Client client(standIn);
        QSignalSpy errors(client.controller.get(), &UploadController::uploadError);
        MessageCapture capture;
        client->login(QString::fromUtf8(StandInServer::username),
                      QString::fromUtf8(StandInServer::password));
        QTRY_COMPARE(client->recentErrors(), 1);
        QTRY_VERIFY(!client->loggingIn());
        QVERIFY(!client->loggedIn());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), parsingError);
        QCOMPARE(capture.warnings(), warnings);
    }

    void unreadableBulkRepliesKeepTheQueue_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("not JSON") << Answer::MalformedJson << QStringList{};
        QTest::newRow("not an object")
            << Answer::NotAnObject << QStringList{"Can not be parsed to a QJsonObject"};
        QTest::newRow("no results")
            << Answer::WithoutKey << QStringList{"[status] doesn't contain the results"};
        QTest::newRow("results not a list")
            << Answer::WrongType << QStringList{"[results] doesn't contain the results"};
    }

    void unreadableBulkRepliesKeepTheQueue()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, warnings);
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.queueAnswer(Endpoint::Bulk, answer);
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 3));
        QVERIFY(logIn(client));
        QSignalSpy errors(client.controller.get(), &UploadController::uploadError);
        MessageCapture capture;
        QVERIFY(uploadOnce(client));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), parsingError);
        QCOMPARE(capture.warnings(), warnings);
        QCOMPARE(client->remainingPackets(), 3);
        QCOMPARE(client.queueFile(), queueLines(1, 3));
        QCOMPARE(client->recentErrors(), 0);
        QVERIFY(client->loggedIn());
        // Sent again with the next upload.
        QVERIFY(uploadOnce(client));
        QCOMPARE(client->remainingPackets(), 0);
        const QList<CommunityServer::Request> bulk = standIn.server.requests(Endpoint::Bulk);
        QCOMPARE(bulk.size(), 2);
        QCOMPARE(bulk[1].body, bulk[0].body);
        QCOMPARE(packetsOf(standIn.server.acceptedPackets()), packets(1, 3));
    }

    void failedRequestsAreCountedAndReported_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("signalName"); // serverDown, timedOut or uploadError
        QTest::addColumn<int>("errorsInARow");
        QTest::addColumn<QString>("error"); // the first uploadError, if any
        const QString cancelled = QStringLiteral("Operation canceled");
        const QString tooLong = QStringLiteral("The server's reply is longer than 1048576 bytes");
        for (Endpoint endpoint : {Endpoint::Tokens, Endpoint::Bulk}) {
            const QByteArray name = endpoint == Endpoint::Tokens ? "login, " : "bulk, ";
            QTest::newRow(name + "connection closed")
                << endpoint << Answer::CloseConnection << "serverDown" << 1 << QString();
            // The time-out counts, and so does the cancelled request it leaves.
            QTest::newRow(name + "no reply")
                << endpoint << Answer::NoReply << "timedOut" << 2 << cancelled;
            QTest::newRow(name + "reply too long")
                << endpoint << Answer::Oversize << "uploadError" << 1 << tooLong;
        }
    }

    void failedRequestsAreCountedAndReported()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(Answer, answer);
        QFETCH(QString, signalName);
        QFETCH(int, errorsInARow);
        QFETCH(QString, error);
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn, 1500);
        QVERIFY(queuePackets(client, 1, 3));
        if (endpoint == Endpoint::Bulk)
            QVERIFY(logIn(client));
        standIn.server.setAnswer(endpoint, answer);
        QSignalSpy serverDown(client.controller.get(), &UploadController::serverDown);
        QSignalSpy timedOut(client.controller.get(), &UploadController::timedOut);
        QSignalSpy errors(client.controller.get(), &UploadController::uploadError);
        if (endpoint == Endpoint::Tokens)
            client->login(QString::fromUtf8(StandInServer::username),
                          QString::fromUtf8(StandInServer::password));
        else
            QVERIFY(uploadOnce(client));
        QTRY_COMPARE(client->recentErrors(), errorsInARow);
        QTRY_VERIFY(!client->loggingIn());
        QCOMPARE(serverDown.count(), signalName == "serverDown" ? 1 : 0);
        QCOMPARE(timedOut.count(), signalName == "timedOut" ? 1 : 0);
        QCOMPARE(errors.isEmpty(), error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(errors.first().first().toString(), error);
        QCOMPARE(client->loggedIn(), endpoint == Endpoint::Bulk);
        QCOMPARE(client->remainingPackets(), 3);
        QCOMPARE(client.queueFile(), queueLines(1, 3));
    }

    void aSlowReplyTimesOut()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn, 1500);
        QVERIFY(queuePackets(client, 1, 2));
        QVERIFY(logIn(client));
        standIn.server.queueAnswer(Endpoint::Bulk, Answer::Normal, 5000);
        QSignalSpy timedOut(client.controller.get(), &UploadController::timedOut);
        QVERIFY(uploadOnce(client));
        QCOMPARE(timedOut.count(), 1);
        QCOMPARE(client->remainingPackets(), 2);
        // The server took them, but the client never heard: they go again.
        QVERIFY(uploadOnce(client));
        QCOMPARE(client->remainingPackets(), 0);
        QCOMPARE(client->recentErrors(), 0);
    }

    void aServerCertifiedByAnotherAuthorityIsRefusedWithNothingSent()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        TestCertificateAuthority other(standIn.dir.path(), "other");
        QVERIFY2(other.isValid(), qPrintable(other.error()));
        for (const bool trustOther : {true, false}) {
            UploadNetworkSettings network;
            if (trustOther)
                network.extraCaCertificates = other.caCertificates();
            Client client(standIn.server.apiBase(), network);
            QSignalSpy errors(client.controller.get(), &UploadController::uploadError);
            const int connections = standIn.server.connectionCount();
            client->login(QString::fromUtf8(StandInServer::username),
                          QString::fromUtf8(StandInServer::password));
            QTRY_COMPARE(client->recentErrors(), 1);
            QVERIFY(!client->loggedIn());
            QCOMPARE(errors.count(), 1);
            QVERIFY2(errors.first().first().toString().contains("SSL", Qt::CaseInsensitive),
                     qPrintable(errors.first().first().toString()));
            QVERIFY(standIn.server.connectionCount() > connections);
            QVERIFY(standIn.server.requests().isEmpty());
        }
    }

    void secretsNeverReachTheLog()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        standIn.server.queueAnswer(Endpoint::Tokens, Answer::WithoutKey);
        standIn.server.queueAnswer(Endpoint::Bulk, Answer::WithoutKey);
        standIn.server.queueAnswer(Endpoint::Bulk, Answer::Unauthorized);
        MessageCapture capture;
        {
            Client client(standIn);
            QVERIFY(queuePackets(client, 1, 3));
            client->login(QString::fromUtf8(StandInServer::username),
                          QString::fromUtf8(StandInServer::password));
            QTRY_COMPARE(client->recentErrors(), 1);
            QVERIFY(logIn(client));
            QVERIFY(uploadOnce(client)); // without results
            QVERIFY(uploadOnce(client)); // 401: logs in again
            QTRY_VERIFY(client->loggedIn());
            QVERIFY(uploadOnce(client));
            QCOMPARE(client->remainingPackets(), 0);
            client->login(QString::fromUtf8(StandInServer::username), "wrong password");
            QTRY_VERIFY(!client->loggedIn());
        }
        QCOMPARE(standIn.server.issuedTokens().size(), 2);
        const QString log = capture.messages(QtDebugMsg).join('\n') + capture.infos().join('\n') +
                            capture.warnings().join('\n');
        QVERIFY(!log.isEmpty());
        QStringList secrets{QString::fromUtf8(StandInServer::password), "wrong password",
                            "Authorization", "Basic", "Bearer"};
        secrets += standIn.server.issuedTokens();
        for (const auto &request : standIn.server.requests())
            secrets << QString::fromLatin1(request.header("Authorization").split(' ').last());
        for (const QString &secret : secrets)
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    void logoutEndsTheSession()
    {
        StandInServer standIn;
        QVERIFY(standIn.start());
        Client client(standIn);
        QVERIFY(queuePackets(client, 1, 2));
        QVERIFY(logIn(client));
        client->logout();
        QTRY_VERIFY(!client->loggedIn());
        QSignalSpy busy(client.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        emit client->uploadInWorker(); // past the controller's own check, to the worker
        QVERIFY(logIn(client));        // handled after the upload: it would have shown by now
        QCOMPARE(busy.count(), 0);
        QCOMPARE(standIn.server.requests(Endpoint::Bulk).size(), 0);
        QCOMPARE(standIn.server.requests(Endpoint::Tokens).size(), 2);
    }
};

QTEST_GUILESS_MAIN(UploadClientTest)
#include "tst_uploadclient.moc"
