/*
 * Runs UploadController against StandInServer, a local HTTPS community server. Each test sets that
 * server's answer per endpoint, and the server records the requests, the tokens it issued and the
 * packets it accepted. Session ties the two together on a temporary pending folder, and start() or
 * startWith() must run before the controller exists. The helpers queuePackets, logIn and
 * uploadOnce wait on the controller's counters and signals, because the results arrive later
 * through the event loop. The tests then check what the server saw, the queue and rejected files
 * on disk, the error count, last error and signals of the controller, and the log read through
 * MessageCapture.
 */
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

// The uploadError text expected for every reply that cannot be read; the detailed failure goes to
// lastError and to the log instead.
const QString parsingError = QStringLiteral("Parsing error during reply processing");

// Packet number i: eight bytes in upper-case hexadecimal.
QString packet(int i)
{
    // Formatted in base 16, padded with zeros to 16 digits, which is eight bytes: packet(1) is
    // "00000000A5000001". The refusal warnings accordingly say "(8 bytes)".
    return QStringLiteral("%1")
        .arg(0xA5000000u + static_cast<uint>(i), 16, 16, QLatin1Char('0'))
        .toUpper();
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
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
    // Its server member is the CommunityServer the tests steer, and its authority signs that
    // server's certificate.
    StandInServer standIn;
    // A reference into standIn, so standIn must be declared first: members are built in
    // declaration order.
    CommunityServer &server = standIn.server;
    QTemporaryDir dir;
    // Built from dir, which is declared above it, for the same reason.
    QString pending = dir.path() + QLatin1Char('/');
    // Held by pointer so that a test can destroy the controller part-way and then check what it
    // left on disk or in the log.
    std::unique_ptr<UploadController> controller;

    // The server, and a client that trusts it (time-outs after timeoutMs) with packets 1 ..
    // queued waiting, logged in when asked.
    bool start(int queued = 0, bool loggedIn = false, int timeoutMs = 7000);
    // The server, and a client on these network settings.
    bool startWith(const UploadNetworkSettings &network)
    {
        // The server must be listening before the controller is given its apiBase.
        if (!standIn.start())
            return false;
        // The queue name gets a per-run prefix, hence the pattern in queueFiles; the rejected file
        // keeps its name, which rejectedFile reads.
        controller =
            std::make_unique<UploadController>(server.apiBase(), pending, "upload_queue.txt",
                                               "rejected_packets.txt", nullptr, network);
        return true;
    }

    // Lets tests write session->call() for controller calls; it is null until startWith succeeds.
    UploadController *operator->() { return controller.get(); }

    // This run's queue file, found by its pattern; empty when none was written.
    QStringList queueFiles() const
    {
        // Only names ending in _upload_queue.txt match, so the .bad copies and the rejected file
        // are left out.
        return QDir(pending).entryList({"*_upload_queue.txt"}, QDir::Files);
    }
    QByteArray queueFile() const
    {
        const QStringList files = queueFiles();
        // Zero or several files give "<no file>", never empty bytes. A test that expects
        // QByteArray() therefore needs the file to exist and be empty.
        return files.size() == 1 ? readAll(pending + files.first()) : QByteArray("<no file>");
    }
    QByteArray rejectedFile() const { return readAll(pending + "rejected_packets.txt"); }
};

bool queuePackets(Session &session, int first, int last, Satellite satellite = Satellite::TARN1)
{
    for (int i = first; i <= last; ++i)
        session->newPacket(packet(i), satellite);
    // The target is the count read just after handing the packets over, plus their number. This
    // holds only while newPacket's effect on the count arrives later through the event loop, not
    // during the calls.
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
    // The && chain stops at the first step that fails. queued 0 skips queueing and loggedIn false
    // skips the login.
    return startWith(network) && (queued == 0 || queuePackets(*this, 1, queued)) &&
           (!loggedIn || logIn(*this));
}

// A client whose automatic uploads start at threshold packets, with packets 1 .. queued waiting;
// the waits after a failure as given.
bool startAutomatic(Session &session, int queued, int threshold, int firstWaitMs, int waitLimitMs,
                    int timeoutMs = 7000)
{
    UploadNetworkSettings network;
    network.extraCaCertificates = session.standIn.authority.caCertificates();
    network.replyTimeoutMs = timeoutMs;
    network.automaticUploadFirstWaitMs = firstWaitMs;
    network.automaticUploadWaitLimitMs = waitLimitMs;
    // The threshold is set only after the packets are queued; the tests log in afterwards, and
    // only then can the automatic rule send anything.
    if (!session.startWith(network) || !queuePackets(session, 1, queued))
        return false;
    session->setAutomaticUploadThreshold(threshold);
    return true;
}

// Calls upload() and waits until the bulk request has ended (the busy flag has risen and fallen).
bool uploadOnce(Session &session)
{
    // The spy exists before upload() so both edges are counted. If upload() sends nothing, because
    // the queue is empty or the client is not logged in, the count stays 0 and this returns false
    // after 10 s.
    QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
    session->upload();
    return QTest::qWaitFor([&] { return busy.count() == 2; }, 10000);
}

// Whether the log holds the warnings about a reply that could not be read, then one line that
// starts with failure: the failure in words, which *line receives.
bool loggedParseFailure(const QStringList &logged, const QStringList &warnings,
                        const QString &failure, QString *line)
{
    // The log must be exactly the expected warnings and then one more line. *line receives that
    // line even when its start does not match, so the caller can show it.
    if (logged.size() != warnings.size() + 1 || logged.mid(0, warnings.size()) != warnings)
        return false;
    *line = logged.last();
    return line->startsWith(failure);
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
    // Runs once before any test.
    void initTestCase() { registerSatelliteTypes(); }

    // One POST to /api/tokens with a JSON content type, an empty body with length 0, and Basic
    // credentials of user:password in base64. The logging-in flag changes twice, rising and then
    // falling.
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

    // An empty user name produces no request and does not touch the logging-in flag; the request
    // and the two flag changes all come from logIn.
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

    // Neither upload path sends anything before login. The login is handled after both, so an
    // upload started by them would already have moved the busy flag. After login a single bulk
    // request carries all three packets.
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

    // The body must match byte for byte: packets in queue order, each with its satellite key in
    // lower case (TARN1 gives tarn1, TARNP tarnp, HUX1 hux1), sent with the first token issued.
    // Afterwards the queue file still exists but is empty.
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

    // 45 packets go at most 20 per request: 45, then 25, then 5, then 0 left. After each batch the
    // file holds only what is left; after the first, packets 46 − 25 = 21 to 45.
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
        // With the queue empty, upload() must not raise the busy flag.
        session->upload();
        session->logout(); // handled after the upload: it would have shown by now
        QTRY_VERIFY(!session->loggedIn());
        QCOMPARE(busy.count(), 0);
    }

    // The delayed bulk answer keeps the first request outstanding while the second upload() and
    // the direct emit arrive. Both are dropped, busy changes only twice, and 30 − 20 = 10 packets
    // remain.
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

    // A packet with no satellite is dropped without a trace: the count and remainingChanged move
    // once, and the file holds only the hux1 line.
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

    // No file exists before the first packet; after that, each packet rewrites the file with
    // everything queued so far.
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

    // Three controllers in turn on one folder. Each merges the previous run's file, so the count
    // equals the run number, and each writes under a new six-character prefix.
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
            // names gains one entry per run only because each run deletes the file it merged.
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

    // 200 packets are handed over with no wait and the controller is destroyed at once. Its
    // destruction must leave every one of them in the file.
    void packetsHandedOverBeforeTheEndAreInTheFile()
    {
        Session session;
        QVERIFY(session.start());
        for (int i = 1; i <= 200; ++i)
            session->newPacket(packet(i), Satellite::TARN1);
        session.controller.reset();
        QCOMPARE(session.queueFile(), queueLines(1, 200));
    }

    // The server refuses packet 2. Its reason reaches uploadError, the packet is appended to the
    // rejected file as a queue line, packets 1 and 3 are accepted, the queue empties, and a
    // refusal does not count as an error in a row.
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
        // With a folder at the rejected file's path the append fails, and packet 1 stays queued
        // rather than being dropped.
        QVERIFY(QDir().mkpath(session.pending + "rejected_packets.txt")); // a folder: no appending
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 1);
        QCOMPARE(session.queueFile(), queueLines(1, 1));
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(2, 3));
    }

    // The reply holds 23 results for the 20 packets sent. Only those 20 leave the queue, so 25 −
    // 20 = 5 stay, and the excess is logged.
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

    // Both earlier queue files go into this run's file and are deleted. Files that do not match
    // the pattern, notes.txt and the .txt.bad one, are left untouched.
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

    // The four good lines are still merged, and the whole original file is set aside with its bad
    // line. Because a .bad copy already exists, the new copy is .txt.2.bad, and the existing copy
    // is kept as it was.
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

    // After forgetTokens the bulk request is refused as unauthorised. The client logs in once more
    // with the same Basic header, and this is neither an invalid-credentials signal nor an error.
    // The three packets wait for the next upload.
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

    // Every bulk request is refused. The first refusal leads to a new login, and the second, right
    // after it, ends the session: one invalid-credentials signal, one error, logged out, and the
    // queue file untouched.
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

    // A refused password raises invalidLoginCredentials only; it is not counted and sends no
    // uploadError.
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

    // Two unreadable login replies count 1 and then 2. A good login leaves the count at 2; only
    // the successful bulk reply brings it back to 0.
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

    // The log holds the reply's problem and then the failure in words, which the client also
    // keeps as its last error; never the body.
    void unreadableLoginRepliesFailTheLogin_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("failure"); // how the last warning and the last error start
        // The parser's own detail follows in brackets, so only the start of the line is compared.
        QTest::newRow("not JSON") << Answer::MalformedJson << QStringList{}
                                  << "Login failed: the reply is not JSON (";
        QTest::newRow("not an object")
            << Answer::NotAnObject << QStringList{"Can not be parsed to a QJsonObject"}
            << "Login failed: the reply is not a JSON object";
        QTest::newRow("no token") << Answer::WithoutKey
                                  << QStringList{"[status] doesn't contain the token"}
                                  << "Login failed: the reply holds no token";
        QTest::newRow("token not a text")
            << Answer::WrongType
            << QStringList{"The token of the login reply is not a non-empty text"}
            << "Login failed: the reply's token is not a non-empty text";
        QTest::newRow("empty token")
            << Answer::EmptyValue
            << QStringList{"The token of the login reply is not a non-empty text"}
            << "Login failed: the reply's token is not a non-empty text";
    }

    // Each unreadable login reply counts one error and sends parsingError through uploadError. The
    // failure line that ends the log is also lastError and the text of loginFailed.
    void unreadableLoginRepliesFailTheLogin()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, warnings);
        QFETCH(QString, failure);
        Session session;
        QVERIFY(session.start());
        session.server.setAnswer(Endpoint::Tokens, answer);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        QSignalSpy loginFailed(session.controller.get(), &UploadController::loginFailed);
        MessageCapture capture;
        session->login(QString::fromUtf8(StandInServer::username),
                       QString::fromUtf8(StandInServer::password));
        QTRY_COMPARE(session->recentErrors(), 1);
        QTRY_VERIFY(!session->loggingIn());
        QVERIFY(!session->loggedIn());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), parsingError);
        QString failureLine;
        QVERIFY2(loggedParseFailure(capture.warnings(), warnings, failure, &failureLine),
                 qPrintable(capture.warnings().join('\n')));
        QTRY_COMPARE(session->lastError(), failureLine);
        QCOMPARE(loginFailed.count(), 1);
        QCOMPARE(loginFailed.first().first().toString(), failureLine);
    }

    void unreadableBulkRepliesKeepTheQueue_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("failure");
        QTest::newRow("not JSON") << Answer::MalformedJson << QStringList{}
                                  << "Bulk upload failed: the reply is not JSON (";
        QTest::newRow("not an object")
            << Answer::NotAnObject << QStringList{"Can not be parsed to a QJsonObject"}
            << "Bulk upload failed: the reply is not a JSON object";
        QTest::newRow("no results")
            << Answer::WithoutKey << QStringList{"[status] doesn't contain the results"}
            << "Bulk upload failed: the reply holds no list of results";
        // The warning text differs from the row without results, but both end in the same failure.
        QTest::newRow("results not a list")
            << Answer::WrongType << QStringList{"[results] doesn't contain the results"}
            << "Bulk upload failed: the reply holds no list of results";
    }

    // Unlike an unreadable login reply, an unreadable bulk reply is not counted in a row. The
    // three packets stay in memory and in the file, the session stays open, and the next upload
    // sends the same body again.
    void unreadableBulkRepliesKeepTheQueue()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, warnings);
        QFETCH(QString, failure);
        Session session;
        QVERIFY(session.start(3, true));
        session.server.queueAnswer(Endpoint::Bulk, answer);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        MessageCapture capture;
        QVERIFY(uploadOnce(session));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), parsingError);
        QString failureLine;
        QVERIFY2(loggedParseFailure(capture.warnings(), warnings, failure, &failureLine),
                 qPrintable(capture.warnings().join('\n')));
        QCOMPARE(session->lastError(), failureLine);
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

    // Each failure is tried on both endpoints. A reply time-out counts twice, once for itself and
    // once for the cancelled request it leaves, hence 2 and the cancelled text in uploadError.
    void failedRequestsAreCountedAndReported_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("signalName"); // serverDown, timedOut or uploadError
        QTest::addColumn<int>("errorsInARow");
        QTest::addColumn<QString>("error"); // the first uploadError, if any
        QTest::addColumn<QString>("reason"); // the last error, after "Login failed: " or so
        const QString cancelled = QStringLiteral("Operation canceled");
        const QString tooLong = QStringLiteral("The server's reply is longer than 1048576 bytes");
        for (Endpoint endpoint : {Endpoint::Tokens, Endpoint::Bulk}) {
            const QByteArray name = endpoint == Endpoint::Tokens ? "login, " : "bulk, ";
            QTest::newRow(name + "connection closed")
                << endpoint << Answer::CloseConnection << "serverDown" << 1 << QString()
                << "the community server closed the connection without an answer";
            // The time-out counts, and so does the cancelled request it leaves.
            QTest::newRow(name + "no reply") << endpoint << Answer::NoReply << "timedOut" << 2
                                             << cancelled << "no answer within 3000 ms";
            QTest::newRow(name + "reply too long")
                << endpoint << Answer::Oversize << "uploadError" << 1 << tooLong
                << "the server's reply is longer than 1048576 bytes";
        }
    }

    // The reply limit is 3000 ms. Only the bulk case logs in first, and three packets are queued
    // so that the bulk case has something to send.
    void failedRequestsAreCountedAndReported()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(Answer, answer);
        QFETCH(QString, signalName);
        QFETCH(int, errorsInARow);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        Session session;
        QVERIFY(session.start(3, false, 3000));
        if (endpoint == Endpoint::Bulk)
            QVERIFY(logIn(session));
        session.server.setAnswer(endpoint, answer);
        QSignalSpy serverDown(session.controller.get(), &UploadController::serverDown);
        QSignalSpy timedOut(session.controller.get(), &UploadController::timedOut);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        MessageCapture capture;
        if (endpoint == Endpoint::Tokens)
            session->login(QString::fromUtf8(StandInServer::username),
                           QString::fromUtf8(StandInServer::password));
        else
            QVERIFY(uploadOnce(session));
        QTRY_COMPARE(session->recentErrors(), errorsInARow);
        const QString failure =
            (endpoint == Endpoint::Tokens ? QStringLiteral("Login failed: ")
                                          : QStringLiteral("Bulk upload failed: ")) +
            reason;
        QTRY_COMPARE(session->lastError(), failure);
        // The log holds that one failure line and nothing else.
        QCOMPARE(capture.warnings(), QStringList{failure});
        QTRY_VERIFY(!session->loggingIn());
        // serverDown and timedOut each fire only for their own row.
        QCOMPARE(serverDown.count(), signalName == "serverDown" ? 1 : 0);
        QCOMPARE(timedOut.count(), signalName == "timedOut" ? 1 : 0);
        QCOMPARE(errors.isEmpty(), error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(errors.first().first().toString(), error);
        // A failed bulk request does not log out, and a failed login leaves the client logged out;
        // either way the queue is untouched.
        QCOMPARE(session->loggedIn(), endpoint == Endpoint::Bulk);
        QCOMPARE(session->remainingPackets(), 3);
        QCOMPARE(session.queueFile(), queueLines(1, 3));
    }

    void aSlowReplyTimesOut()
    {
        Session session;
        QVERIFY(session.start(2, true, 3000));
        // The answer is delayed past the 3000 ms limit, so the client gives up while the server
        // still takes the packets.
        session.server.queueAnswer(Endpoint::Bulk, Answer::Normal, 10000);
        QSignalSpy timedOut(session.controller.get(), &UploadController::timedOut);
        QVERIFY(uploadOnce(session));
        QCOMPARE(timedOut.count(), 1);
        QCOMPARE(session->remainingPackets(), 2);
        // The server took them, but the client never heard: they go again.
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
        // The successful resend brings the count of errors in a row back to 0.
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
        QSignalSpy loginFailed(session.controller.get(), &UploadController::loginFailed);
        session->login(QString::fromUtf8(StandInServer::username),
                       QString::fromUtf8(StandInServer::password));
        // A single connection and a single failed handshake, with no request recorded: nothing was
        // sent and the connection was not tried again.
        QTRY_COMPARE(session->recentErrors(), 1);
        QVERIFY(!session->loggedIn());
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().first().toString().contains("SSL", Qt::CaseInsensitive),
                 qPrintable(errors.first().first().toString()));
        // Said in words, with the certificate's problem.
        const QString tls = QStringLiteral(
            "Login failed: the secure connection (TLS) to the community server failed: ");
        // The words name the TLS step and the certificate's issuer problem, while uploadError only
        // has to mention SSL.
        QVERIFY2(session->lastError().startsWith(tls), qPrintable(session->lastError()));
        QVERIFY2(session->lastError().contains("issuer certificate"),
                 qPrintable(session->lastError()));
        QCOMPARE(loginFailed.count(), 1);
        QCOMPARE(loginFailed.first().first().toString(), session->lastError());
        QCOMPARE(session.server.connectionCount(), 1);
        QTRY_COMPARE(session.server.failedHandshakes(), 1);
        QVERIFY(session.server.requests().isEmpty());
    }

    // The run covers a failed login, a good login, a bulk reply without results, a refused bulk
    // request followed by a new login, a good upload and a wrong password. Exactly two tokens are
    // issued, one by each good login.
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
        // The last word of each Authorization header is the encoded credentials or the token, so
        // neither may appear in the log.
        for (const auto &request : session.server.requests())
            secrets << QString::fromLatin1(request.header("Authorization").split(' ').last());
        for (const QString &secret : secrets)
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    // Against a server that fails, automatic uploads pause after the first failed bulk request
    // (30 s at first) instead of trying again as soon as the request ends; the failure is logged
    // and kept as the last error.
    void automaticUploadsPauseAfterAFailure_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("failure");
        // The server's count: the network layer sends a request once more on a new connection
        // when the connection closes before any answer.
        QTest::addColumn<int>("received");
        QTest::newRow("connection closed")
            << Answer::CloseConnection
            << "Bulk upload failed: the community server closed the connection without an answer"
            << 2;
        QTest::newRow("500") << Answer::ServerError
                             << "Bulk upload failed: the community server answered 500 Internal "
                                "Server Error"
                             << 1;
        QTest::newRow("not JSON") << Answer::MalformedJson
                                  << "Bulk upload failed: the reply is not JSON (" << 1;
        QTest::newRow("empty results") << Answer::EmptyValue
                                       << "Bulk upload failed: the community server took none "
                                          "of the 3 packets sent (0 results)"
                                       << 1;
        QTest::newRow("no reply") << Answer::NoReply
                                  << "Bulk upload failed: no answer within 1000 ms" << 1;
    }

    // Threshold 1 with 3 packets queued, a first wait of 30 s, a limit of 600 s and a reply limit
    // of 1000 ms; the login sets off the first automatic upload.
    void automaticUploadsPauseAfterAFailure()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, failure);
        QFETCH(int, received);
        Session session;
        session.standIn.server.setAnswer(Endpoint::Bulk, answer);
        MessageCapture capture;
        QVERIFY(startAutomatic(session, 3, 1, 30000, 600000, 1000));
        QVERIFY(logIn(session));
        QTRY_VERIFY_WITH_TIMEOUT(session->automaticUploadWaiting(), 20000);
        const QDateTime failedAt = session->lastErrorTime();
        QVERIFY2(session->lastError().startsWith(failure), qPrintable(session->lastError()));
        QVERIFY(capture.warnings().contains(session->lastError()));
        QCOMPARE(session->automaticUploadWaitMs(), 30000);
        // The next attempt falls between 29 s after the failure and 30 s from now.
        QVERIFY(session->nextAutomaticUpload() >= failedAt.addSecs(29));
        QVERIFY(session->nextAutomaticUpload() <= QDateTime::currentDateTimeUtc().addSecs(30));
        // Without the pause the next request would follow within a fifth of a second.
        QSignalSpy requests(&session.server, &CommunityServer::requestReceived);
        // No request for 3 s.
        QVERIFY(!requests.wait(3000));
        QCOMPARE(session.server.requests(Endpoint::Bulk).size(), received);
        QCOMPARE(session->remainingPackets(), 3);
        QVERIFY(session->loggedIn());
    }

    // Each failure doubles the pause up to its limit; a reply that takes packets ends it, and the
    // next failure pauses for the first wait again.
    void aReplyThatTakesPacketsEndsThePause()
    {
        Session session;
        session.standIn.server.setAnswer(Endpoint::Bulk, Answer::ServerError);
        QList<int> waits;
        QVERIFY(startAutomatic(session, 3, 1, 300, 1200));
        // The signal also fires when a pause ends, so a wait is recorded only while waiting is
        // true.
        connect(session.controller.get(), &UploadController::automaticUploadWaitChanged, this, [&] {
            if (session->automaticUploadWaiting())
                waits << session->automaticUploadWaitMs();
        });
        QVERIFY(logIn(session));
        QTRY_VERIFY_WITH_TIMEOUT(waits.size() >= 4, 60000);
        // Doubling from 300 reaches the 1200 limit and stays there: 300, 600, 1200, 1200.
        QCOMPARE(waits.mid(0, 4), (QList<int>{300, 600, 1200, 1200}));
        QVERIFY(session.server.requests(Endpoint::Bulk).size() >= 4);

        session.standIn.server.setAnswer(Endpoint::Bulk, Answer::Normal);
        // Once the server answers normally, the next attempt empties the queue, ends the pause and
        // resets the wait to 0.
        QTRY_COMPARE_WITH_TIMEOUT(session->remainingPackets(), 0, 60000);
        QVERIFY(!session->automaticUploadWaiting());
        QCOMPARE(session->automaticUploadWaitMs(), 0);

        session.standIn.server.setAnswer(Endpoint::Bulk, Answer::ServerError);
        waits.clear();
        QVERIFY(queuePackets(session, 4, 4));
        QTRY_VERIFY_WITH_TIMEOUT(!waits.isEmpty(), 60000);
        // The next failure starts again from the first wait.
        QCOMPARE(waits.first(), 300);
    }

    // The pause holds back only the automatic rule: "Force upload" and a login go at once, and a
    // login starts automatic uploads again without waiting.
    void forcedUploadsAndLoginsDoNotWait()
    {
        Session session;
        // queueAnswer applies to the next bulk request only, so just the first automatic attempt
        // fails.
        session.standIn.server.queueAnswer(Endpoint::Bulk, Answer::ServerError);
        QVERIFY(startAutomatic(session, 3, 1, 30000, 600000));
        QVERIFY(logIn(session));
        QTRY_VERIFY_WITH_TIMEOUT(session->automaticUploadWaiting(), 20000);
        QTRY_VERIFY(!session->uploading());
        // A forced upload sends at once despite the pause and ends it.
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
        QTRY_VERIFY(!session->automaticUploadWaiting());

        session.standIn.server.queueAnswer(Endpoint::Bulk, Answer::ServerError);
        QVERIFY(queuePackets(session, 4, 5));
        QTRY_VERIFY_WITH_TIMEOUT(session->automaticUploadWaiting(), 20000);
        QCOMPARE(session->remainingPackets(), 2);
        // The client is already logged in, so logIn returns at once. The new login request still
        // ends the pause, and the two packets go without waiting.
        QVERIFY(logIn(session));
        QTRY_COMPARE_WITH_TIMEOUT(session->remainingPackets(), 0, 20000);
        QVERIFY(!session->automaticUploadWaiting());
        // Four bulk requests: the failure, the forced upload, the second failure and the one after
        // the login.
        QCOMPARE(session.server.requests(Endpoint::Bulk).size(), 4);
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(1, 5));
    }

    // Logout cancels the request that the server never answers, counts and reports nothing, and
    // the next login sends at once, then the queue.
    void logoutDuringAStalledRequestLeavesTheClientReadyForTheNextLogin_data()
    {
        QTest::addColumn<Endpoint>("stalled");
        QTest::newRow("login") << Endpoint::Tokens;
        QTest::newRow("bulk upload") << Endpoint::Bulk;
    }

    void logoutDuringAStalledRequestLeavesTheClientReadyForTheNextLogin()
    {
        QFETCH(Endpoint, stalled);
        Session session;
        // A 60 s reply limit keeps the time-out out of the picture; the login case starts logged
        // out and the bulk case logged in.
        QVERIFY(session.start(3, stalled == Endpoint::Bulk, 60000));
        session.server.queueAnswer(stalled, Answer::NoReply);
        QSignalSpy timedOut(session.controller.get(), &UploadController::timedOut);
        QSignalSpy errors(session.controller.get(), &UploadController::uploadError);
        if (stalled == Endpoint::Tokens) {
            session->login(QString::fromUtf8(StandInServer::username),
                           QString::fromUtf8(StandInServer::password));
            QTRY_VERIFY(session->loggingIn());
        } else {
            session->upload();
            QTRY_VERIFY(session->uploading());
        }
        // The logout comes only after the server has seen the request it will not answer.
        QTRY_COMPARE(session.server.requests(stalled).size(), 1);
        session->logout();
        QTRY_VERIFY(!session->uploading() && !session->loggingIn());
        QVERIFY(!session->loggedIn());

        QVERIFY(logIn(session));
        QVERIFY(uploadOnce(session));
        QCOMPARE(session->remainingPackets(), 0);
        QCOMPARE(packetsOf(session.server.acceptedPackets()), packets(1, 3));
        // The cancelled request leaves no count, no signal and no last error.
        QCOMPARE(session->recentErrors(), 0);
        QCOMPARE(timedOut.count(), 0);
        QCOMPARE(errors.count(), 0);
        QVERIFY(session->lastError().isEmpty());
    }

    // A logout after the token came but before the login settled (200 ms, here 2 s) stays a
    // logout. (On a machine too loaded to answer within a second, the logout cancels the login
    // itself: the same outcome.)
    void aLogoutWhileTheLoginSettlesStaysALogout()
    {
        Session session;
        UploadNetworkSettings network;
        network.extraCaCertificates = session.standIn.authority.caCertificates();
        // Settling lasts 2 s, long enough for the logout to arrive after the token but before the
        // login settles.
        network.settleDelayMs = 2000;
        QVERIFY(session.startWith(network));
        QSignalSpy loggedIn(session.controller.get(), &UploadController::isLoggedInChanged);
        session->login(QString::fromUtf8(StandInServer::username),
                       QString::fromUtf8(StandInServer::password));
        QTRY_COMPARE(session.server.issuedTokens().size(), 1);
        QTest::qWait(1000); // the reply's way back to the client
        QVERIFY(session->loggingIn());
        session->logout();
        QTRY_VERIFY(!session->loggingIn());
        // No logged-in change for 4 s, which is well past the end of settling.
        QVERIFY(!loggedIn.wait(4000));
        QVERIFY(!session->loggedIn());
    }

    // With the time-out timers stopped, the network layer's own limit still ends a request that
    // gets no answer: the client is never left busy for good.
    void aStalledRequestEndsWithoutItsTimer()
    {
        Session session;
        // The reply limit is 500 ms, but its timer is stopped before it can fire.
        QVERIFY(session.start(3, true, 500));
        session.server.setAnswer(Endpoint::Bulk, Answer::NoReply);
        QSignalSpy timedOut(session.controller.get(), &UploadController::timedOut);
        QSignalSpy busy(session.controller.get(), &UploadController::isCurrentlyUploadingChanged);
        session->upload();
        QTRY_VERIFY(session->uploading());
        emit session->stopTimersInWorker();
        QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 2, 20000);
        QCOMPARE(timedOut.count(), 0);
        // The expected text is the network layer's limit of 1000 ms, not the 500 ms reply limit.
        QCOMPARE(session->lastError(),
                 QStringLiteral("Bulk upload failed: nothing came from the community server for "
                                "1000 ms"));
        QCOMPARE(session->remainingPackets(), 3);
    }

    // The server's reason for each packet it refuses is in the log and is the last error.
    void eachRefusalIsLoggedWithTheServersReason()
    {
        Session session;
        QVERIFY(session.start(3, true));
        session.server.refusePacket(packet(1).toLatin1(), "Packet already received");
        // A newline in the server's reason comes out as a space, in the log and in the last error
        // alike.
        session.server.refusePacket(packet(3).toLatin1(), "Bad\nsignature");
        MessageCapture capture;
        QVERIFY(uploadOnce(session));
        QCOMPARE(capture.warnings(),
                 (QStringList{"The community server refused the tarn1 packet " + packet(1) +
                                  " (8 bytes): Packet already received",
                              "The community server refused the tarn1 packet " + packet(3) +
                                  " (8 bytes): Bad signature"}));
        // The last error is the last refusal's reason, without the packet.
        QCOMPARE(session->lastError(),
                 QStringLiteral("The community server refused a packet: Bad signature"));
        QCOMPARE(session->remainingPackets(), 0);
        // Refused packets leave the queue: no pause follows.
        QVERIFY(!session->automaticUploadWaiting());
    }

    // After logout, an upload pushed straight to the worker sends nothing. The only token requests
    // are the first login and the later one.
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
