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

// The stand-in server and an upload client on a scratch pending folder.
struct Session
{
    StandInServer standIn;
    CommunityServer &server = standIn.server;
    QTemporaryDir dir;
    QString pending = dir.path() + QLatin1Char('/');
    std::unique_ptr<UploadController> controller;

    // The server, and a client that trusts it (time-outs after timeoutMs) with packets 1 ..
    // queued waiting, logged in when asked.
    bool start(int queued = 0, bool loggedIn = false, int timeoutMs = 7000);
    // The server, and a client on these network settings.
    bool startWith(const UploadNetworkSettings &network)
    {
        if (!standIn.start())
            return false;
        controller =
            std::make_unique<UploadController>(server.apiBase(), pending, "upload_queue.txt",
                                               "rejected_packets.txt", nullptr, network);
        return true;
    }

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

bool queuePackets(Session &session, int first, int last, Satellite satellite = Satellite::TARN1)
{
    for (int i = first; i <= last; ++i)
        session->newPacket(packet(i), satellite);
    const int expected = session->remainingPackets() + last - first + 1;
    return QTest::qWaitFor([&] { return session->remainingPackets() == expected; }, 5000);
}

bool logIn(Session &session)
{
    session->login(QString::fromUtf8(StandInServer::username),
                   QString::fromUtf8(StandInServer::password));
    return QTest::qWaitFor([&] { return session->loggedIn(); }, 10000);
}

bool Session::start(int queued, bool loggedIn, int timeoutMs)
{
    UploadNetworkSettings network;
    network.extraCaCertificates = standIn.authority.caCertificates();
    network.replyTimeoutMs = timeoutMs;
    return startWith(network) && (queued == 0 || queuePackets(*this, 1, queued)) &&
           (!loggedIn || logIn(*this));
}

// Calls upload() and waits until the bulk request has ended (the busy flag has risen and fallen).
bool uploadOnce(Session &session)
{
    QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
    session->upload();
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
        Session session;
        QVERIFY(session.start());
        QSignalSpy loggingIn(session.controller.get(),
                             &UploadController::isCurrentlyLoggingInChanged);
        QVERIFY(logIn(session));
        QCOMPARE(loggingIn.count(), 2);
        QVERIFY(!session->loggingIn());
        QCOMPARE(session->recentErrors(), 0);

        QCOMPARE(session.server.requests().size(), 1);
        const CommunityServer::Request request = session.server.requests().first();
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
        Session session;
        QVERIFY(session.start());
        QSignalSpy loggingIn(session.controller.get(),
                             &UploadController::isCurrentlyLoggingInChanged);
        session->login(QString(), QString::fromUtf8(StandInServer::password));
        QVERIFY(logIn(session));
        // Only the second login reached the server.
        QCOMPARE(session.server.requests().size(), 1);
        QCOMPARE(loggingIn.count(), 2);
    }

    void uploadBeforeLoginSendsNothing()
    {
        Session session;
        QVERIFY(session.start(3));
        QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        session->upload();
        emit session->uploadInWorker(); // past the controller's own check, to the worker
        QVERIFY(logIn(session));        // handled after the uploads: they would have shown by now
        QCOMPARE(busy.count(), 0);
        QVERIFY(uploadOnce(session));
        QCOMPARE(session.server.requests(Endpoint::Bulk).size(), 1);
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(1, 3));
    }

    void bulkRequestCarriesTheHeadOfTheQueueByteForByte()
    {
        Session session;
        QVERIFY(session.start());
        session->newPacket(packet(1), Satellite::TARN1);
        session->newPacket(packet(2), Satellite::TARNP);
        session->newPacket(packet(3), Satellite::HUX1);
        QTRY_COMPARE(session->remainingPackets(), 3);
        QVERIFY(logIn(session));
        QVERIFY(uploadOnce(session));

        const CommunityServer::Request request = session.server.requests(Endpoint::Bulk).first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/packets/bulk"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"),
                 "Bearer " + session.server.issuedTokens().first().toLatin1());
        QCOMPARE(request.body, QByteArray("{\"packets\":[{\"packet\":\"") + packet(1).toLatin1() +
                                   "\",\"satellite\":\"tarn1\"},{\"packet\":\"" +
                                   packet(2).toLatin1() +
                                   "\",\"satellite\":\"tarnp\"},{\"packet\":\"" +
                                   packet(3).toLatin1() + "\",\"satellite\":\"hux1\"}]}");
        QCOMPARE(session->remainingPackets(), 0);
        QCOMPARE(session.queueFile(), QByteArray());
    }

    void aBacklogGoesInBatchesOfTwenty()
    {
        Session session;
        QVERIFY(session.start(45, true));
        const QList<int> remainingAfter{25, 5, 0};
        for (int batch = 0; batch < 3; ++batch) {
            QVERIFY(uploadOnce(session));
            QCOMPARE(session->remainingPackets(), remainingAfter[batch]);
            QCOMPARE(session.queueFile(), queueLines(46 - remainingAfter[batch], 45));
        }
        QList<int> sizes;
        for (const auto &request : session.server.requests(Endpoint::Bulk))
            sizes << QJsonDocument::fromJson(request.body)["packets"].toArray().size();
        QCOMPARE(sizes, (QList<int>{20, 20, 5}));
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(1, 45));
        // Nothing left: a further call sends nothing.
        QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        session->upload();
        session->logout(); // handled after the upload: it would have shown by now
        QTRY_VERIFY(!session->loggedIn());
        QCOMPARE(busy.count(), 0);
    }

    void noSecondBulkRequestWhileOneIsOutstanding()
    {
        Session session;
        QVERIFY(session.start(30, true));
        session.server.setAnswer(Endpoint::Bulk, Answer::Normal, 300);
        QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        session->upload();
        QTRY_COMPARE(session.server.requests(Endpoint::Bulk).size(), 1);
        session->upload();
        emit session->uploadInWorker(); // past the controller's own check, to the worker
        QTRY_COMPARE(busy.count(), 2);
        QCOMPARE(session.server.requests(Endpoint::Bulk).size(), 1);
        QCOMPARE(session->remainingPackets(), 10);
    }

    void packetsWithoutASatelliteAreNotQueued()
    {
        Session session;
        QVERIFY(session.start());
        QSignalSpy remaining(session.controller.get(), &UploadController::remainingChanged);
        session->newPacket(packet(1), Satellite::UNSET);
        session->newPacket(packet(2), Satellite::HUX1);
        QTRY_COMPARE(session->remainingPackets(), 1);
        QCOMPARE(remaining.count(), 1);
        QCOMPARE(session.queueFile(), queueLines(2, 2, "hux1"));
    }

    void eachNewPacketRewritesThisRunsQueueFile()
    {
        Session session;
        QVERIFY(session.start());
        QVERIFY(session.queueFiles().isEmpty());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(queuePackets(session, i, i, Satellite::TARNP));
            QCOMPARE(session.queueFile(), queueLines(1, i, "tarnp"));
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
        Session session;
        QVERIFY(session.start());
        for (int i = 1; i <= 200; ++i)
            session->newPacket(packet(i), Satellite::TARN1);
        session.controller.reset();
        QCOMPARE(session.queueFile(), queueLines(1, 200));
    }

    void aRefusedPacketGoesToTheRejectedFile()
    {
        Session session;
        QVERIFY(session.start(3, true));
        session.server.refusePacket(packet(2).toLatin1(), "Packet already received");
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        QVERIFY(uploadOnce(session));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Packet already received"));
        QCOMPARE(session.rejectedFile(), queueLines(2, 2));
        QCOMPARE(session->remainingPackets(), 0);
        QCOMPARE(session.queueFile(), QByteArray());
        QCOMPARE(packetsOf(session.server.acceptedPackets()), (QStringList{packet(1), packet(3)}));
        QCOMPARE(session->recentErrors(), 0);
    }

    void aRefusedPacketStaysQueuedWhenTheRejectedFileCannotBeWritten()
    {
        Session session;
        QVERIFY(session.start(3, true));
        session.server.refusePacket(packet(1).toLatin1(), "Malformed packet");
        QVERIFY(QDir().mkpath(session.pending + "rejected_packets.txt")); // a folder: no appending
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 1);
        QCOMPARE(session.queueFile(), queueLines(1, 1));
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(2, 3));
    }

    void resultsBeyondThePacketsSentAreIgnored()
    {
        Session session;
        QVERIFY(session.start(25, true));
        session.server.setAnswer(Endpoint::Bulk, Answer::ExtraResults);
        MessageCapture capture;
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 5);
        QCOMPARE(session.queueFile(), queueLines(21, 25));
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
        Session session;
        QVERIFY(session.start(3, true));
        session.server.forgetTokens();
        QSignalSpy invalid(session.controller.get(), &UploadController::invalidLoginCredentials);
        QSignalSpy loggedIn(session.controller.get(), &UploadController::isLoggedInChanged);
        QVERIFY(uploadOnce(session));
        QTRY_COMPARE(loggedIn.count(), 2); // out, and in again with a new token
        QVERIFY(session->loggedIn());
        QCOMPARE(session.server.requests(Endpoint::Tokens).size(), 2);
        QCOMPARE(session.server.requests(Endpoint::Tokens).last().header("Authorization"),
                 session.server.requests(Endpoint::Tokens).first().header("Authorization"));
        QCOMPARE(invalid.count(), 0);
        QCOMPARE(session->recentErrors(), 0);
        QCOMPARE(session->remainingPackets(), 3);
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
    }

    void aSecondUnauthorisedBulkRequestEndsTheSession()
    {
        Session session;
        QVERIFY(session.start(3, true));
        session.server.setAnswer(Endpoint::Bulk, Answer::Unauthorized);
        QSignalSpy invalid(session.controller.get(), &UploadController::invalidLoginCredentials);
        QVERIFY(uploadOnce(session));
        QTRY_VERIFY(session->loggedIn());
        QCOMPARE(invalid.count(), 0);
        QVERIFY(uploadOnce(session));
        QCOMPARE(invalid.count(), 1);
        QVERIFY(!session->loggedIn());
        QCOMPARE(session->recentErrors(), 1);
        QCOMPARE(session.server.requests(Endpoint::Tokens).size(), 2);
        QCOMPARE(session.server.requests(Endpoint::Bulk).size(), 2);
        QCOMPARE(session.queueFile(), queueLines(1, 3));
    }

    void anUnauthorisedLoginIsNoErrorInARow()
    {
        Session session;
        QVERIFY(session.start());
        QSignalSpy invalid(session.controller.get(), &UploadController::invalidLoginCredentials);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        session->login(QString::fromUtf8(StandInServer::username), "wrong password");
        QTRY_COMPARE(invalid.count(), 1);
        QTRY_VERIFY(!session->loggingIn());
        QVERIFY(!session->loggedIn());
        QCOMPARE(session->recentErrors(), 0);
        QCOMPARE(errors.count(), 0);
    }

    void onlyASuccessfulBulkReplyResetsErrorsInARow()
    {
        Session session;
        QVERIFY(session.start(1));
        session.server.queueAnswer(Endpoint::Tokens, Answer::WithoutKey);
        session.server.queueAnswer(Endpoint::Tokens, Answer::NotAnObject);
        for (int failed = 1; failed <= 2; ++failed) {
            session->login(QString::fromUtf8(StandInServer::username),
                           QString::fromUtf8(StandInServer::password));
            QTRY_COMPARE(session->recentErrors(), failed);
            QTRY_VERIFY(!session->loggingIn());
        }
        QVERIFY(logIn(session));
        QCOMPARE(session->recentErrors(), 2);
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->recentErrors(), 0);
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
        Session session;
        QVERIFY(session.start());
        session.server.setAnswer(Endpoint::Tokens, answer);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        MessageCapture capture;
        session->login(QString::fromUtf8(StandInServer::username),
                       QString::fromUtf8(StandInServer::password));
        QTRY_COMPARE(session->recentErrors(), 1);
        QTRY_VERIFY(!session->loggingIn());
        QVERIFY(!session->loggedIn());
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
        Session session;
        QVERIFY(session.start(3, true));
        session.server.queueAnswer(Endpoint::Bulk, answer);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        MessageCapture capture;
        QVERIFY(uploadOnce(session));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), parsingError);
        QCOMPARE(capture.warnings(), warnings);
        QCOMPARE(session->remainingPackets(), 3);
        QCOMPARE(session.queueFile(), queueLines(1, 3));
        QCOMPARE(session->recentErrors(), 0);
        QVERIFY(session->loggedIn());
        // Sent again with the next upload.
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
        const QList<CommunityServer::Request> bulk = session.server.requests(Endpoint::Bulk);
        QCOMPARE(bulk.size(), 2);
        QCOMPARE(bulk[1].body, bulk[0].body);
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(1, 3));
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
        Session session;
        QVERIFY(session.start(3, false, 3000));
        if (endpoint == Endpoint::Bulk)
            QVERIFY(logIn(session));
        session.server.setAnswer(endpoint, answer);
        QSignalSpy serverDown(session.controller.get(), &UploadController::serverDown);
        QSignalSpy timedOut(session.controller.get(), &UploadController::timedOut);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        if (endpoint == Endpoint::Tokens)
            session->login(QString::fromUtf8(StandInServer::username),
                           QString::fromUtf8(StandInServer::password));
        else
            QVERIFY(uploadOnce(session));
        QTRY_COMPARE(session->recentErrors(), errorsInARow);
        QTRY_VERIFY(!session->loggingIn());
        QCOMPARE(serverDown.count(), signalName == "serverDown" ? 1 : 0);
        QCOMPARE(timedOut.count(), signalName == "timedOut" ? 1 : 0);
        QCOMPARE(errors.isEmpty(), error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(errors.first().first().toString(), error);
        QCOMPARE(session->loggedIn(), endpoint == Endpoint::Bulk);
        QCOMPARE(session->remainingPackets(), 3);
        QCOMPARE(session.queueFile(), queueLines(1, 3));
    }

    void aSlowReplyTimesOut()
    {
        Session session;
        QVERIFY(session.start(2, true, 3000));
        session.server.queueAnswer(Endpoint::Bulk, Answer::Normal, 10000);
        QSignalSpy timedOut(session.controller.get(), &UploadController::timedOut);
        QVERIFY(uploadOnce(session));
        QCOMPARE(timedOut.count(), 1);
        QCOMPARE(session->remainingPackets(), 2);
        // The server took them, but the client never heard: they go again.
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
        QCOMPARE(session->recentErrors(), 0);
    }

    void aServerCertifiedByAnotherAuthorityIsRefusedWithNothingSent_data()
    {
        QTest::addColumn<bool>("trustOther");
        QTest::newRow("trusting another authority") << true;
        QTest::newRow("trusting the system's authorities alone") << false;
    }

    void aServerCertifiedByAnotherAuthorityIsRefusedWithNothingSent()
    {
        QFETCH(bool, trustOther);
        Session session;
        TestCertificateAuthority other(session.dir.path(), "other");
        QVERIFY2(other.isValid(), qPrintable(other.error()));
        UploadNetworkSettings network;
        if (trustOther)
            network.extraCaCertificates = other.caCertificates();
        QVERIFY(session.startWith(network));
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        session->login(QString::fromUtf8(StandInServer::username),
                       QString::fromUtf8(StandInServer::password));
        QTRY_COMPARE(session->recentErrors(), 1);
        QVERIFY(!session->loggedIn());
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().first().toString().contains("SSL", Qt::CaseInsensitive),
                 qPrintable(errors.first().first().toString()));
        QCOMPARE(session.server.connectionCount(), 1);
        QTRY_COMPARE(session.server.failedHandshakes(), 1);
        QVERIFY(session.server.requests().isEmpty());
    }

    void secretsNeverReachTheLog()
    {
        Session session;
        MessageCapture capture;
        QVERIFY(session.start(3));
        session.server.queueAnswer(Endpoint::Tokens, Answer::WithoutKey);
        session.server.queueAnswer(Endpoint::Bulk, Answer::WithoutKey);
        session.server.queueAnswer(Endpoint::Bulk, Answer::Unauthorized);
        session->login(QString::fromUtf8(StandInServer::username),
                       QString::fromUtf8(StandInServer::password));
        QTRY_COMPARE(session->recentErrors(), 1);
        QVERIFY(logIn(session));
        QVERIFY(uploadOnce(session)); // without results
        QVERIFY(uploadOnce(session)); // 401: logs in again
        QTRY_VERIFY(session->loggedIn());
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
        session->login(QString::fromUtf8(StandInServer::username), "wrong password");
        QTRY_VERIFY(!session->loggedIn());
        session.controller.reset(); // everything it had to say is said

        QCOMPARE(session.server.issuedTokens().size(), 2);
        const QString log = capture.messages(QtDebugMsg).join('\n') + capture.infos().join('\n') +
                            capture.warnings().join('\n');
        QVERIFY(!log.isEmpty());
        QStringList secrets{QString::fromUtf8(StandInServer::password), "wrong password",
                            "Authorization", "Basic", "Bearer"};
        secrets += session.server.issuedTokens();
        for (const auto &request : session.server.requests())
            secrets << QString::fromLatin1(request.header("Authorization").split(' ').last());
        for (const QString &secret : secrets)
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    void logoutEndsTheSession()
    {
        Session session;
        QVERIFY(session.start(2, true));
        session->logout();
        QTRY_VERIFY(!session->loggedIn());
        QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        emit session->uploadInWorker(); // past the controller's own check, to the worker
        QVERIFY(logIn(session));        // handled after the upload: it would have shown by now
        QCOMPARE(busy.count(), 0);
        QCOMPARE(session.server.requests(Endpoint::Bulk).size(), 0);
        QCOMPARE(session.server.requests(Endpoint::Tokens).size(), 2);
    }
};

QTEST_GUILESS_MAIN(UploadClientTest)
#include "tst_uploadclient.moc"
