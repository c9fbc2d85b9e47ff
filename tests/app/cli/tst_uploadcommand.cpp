// `tarngnd-cli upload` run as a process against the stand-in community server of this test, and
// killed in the middle of its work.

#include "clirun.h"
#include "decoderframes.h"
#include "queuefiles.h"
#include "standinserver.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

using Answer = CommunityServer::Answer;
using Endpoint = CommunityServer::Endpoint;

namespace {

// Packet number i of bytes bytes, in upper-case hexadecimal.
QString packet(int i, int bytes = 8)
{
    // The first four bytes carry i in big-endian order and the rest keep the fill byte, so each i
    // gives a distinct string of bytes*2 hex digits; packet(1) is "000000015A5A5A5A".
    QByteArray data(bytes, '\x5A');
    qToBigEndian(static_cast<quint32>(i), data.data());
    return QString::fromLatin1(data.toHex().toUpper());
}

// Lines for packets first to last inclusive, in that order; none when first > last, so
// queueLines(1, 0) is the empty list the failure cases compare against when nothing was accepted.
QStringList queueLines(int first, int last, int bytes = 8)
{
    QStringList lines;
    for (int i = first; i <= last; ++i)
        lines << QStringLiteral("tarn1|") + packet(i, bytes);
    return lines;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each line ends with a newline, the last one included, as whole-line queue files need.
bool writeQueueFile(const QString &path, const QStringList &lines)
{
    return writeFile(path, lines.join('\n').toLatin1() + '\n');
}

// Works on its own copy, so the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Builds "satellite|packet" strings, the same form as a queue line, so accepted packets compare
// directly with queueLines() and readQueueFiles().
QStringList acceptedLines(const CommunityServer &server)
{
    QStringList lines;
    for (const QJsonObject &object : server.acceptedPackets())
        lines << object.value("satellite").toString() + '|' + object.value("packet").toString();
    return lines;
}

// Keeps the text after the 17-character "Pending packets: " prefix, in order of appearance;
// draining 45 packets in batches of 20 gives 45, 25, 5, 0.
QStringList pendingCounts(const QString &err)
{
    QStringList counts;
    for (const QString &line : err.split('\n')) {
        if (line.startsWith("Pending packets: "))
            counts << line.mid(17);
    }
    return counts;
}

// Without this a TARNGND_PASSWORD set where the tests run would supply a password and hide the
// cases that must find none.
QProcessEnvironment environmentWithoutPassword()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("TARNGND_PASSWORD");
    return environment;
}

// The tool as a process: the test's event loop runs while it waits, so the server answers.
struct UploadProcess : CliProcess
{
    // detached: in a session of its own, without a terminal to ask for a password.
    void start(const QStringList &arguments,
               const QProcessEnvironment &environment = environmentWithoutPassword(),
               bool detached = false)
    {
        process.setProcessEnvironment(environment);
        const QStringList command{QStringLiteral(TARN_CLI), QStringLiteral("upload")};
        // setsid gives the tool a session of its own with no controlling terminal, and --wait
        // makes setsid wait for the tool and pass on its exit status, so wait() still sees the
        // tool's exit code.
        if (detached)
            process.start(QStringLiteral("setsid"), QStringList{"--wait"} + command + arguments);
        else
            process.start(command.first(), command.mid(1) + arguments);
    }
    void kill()
    {
        // SIGKILL gives the tool no chance to tidy up, so whatever it leaves on disk is what a
        // crash would leave.
        process.kill(); // SIGKILL
        process.waitForFinished(30000);
    }
};

// A working folder with a password file, next to the stand-in server.
struct Station
{
    StandInServer standIn;
    QTemporaryDir work;
    // These initialisers read work, so work must stay declared before them.
    QString pending = work.filePath("pending_uploads");
    QString passwordFile = work.filePath("password.txt");

    bool start()
    {
        return standIn.start() && QDir().mkpath(pending) &&
               writeFile(passwordFile,
                         QString::fromUtf8(StandInServer::password).toLocal8Bit() + '\n');
    }
    QStringList arguments(bool trustServer = true) const
    {
        QStringList list{"--api",           standIn.server.apiBase().toString(),
                         "--user",          StandInServer::username,
                         "--password-file", passwordFile,
                         "--workdir",       work.path()};
        if (trustServer)
            list << "--ca-cert" << standIn.authority.caPath();
        return list;
    }
    // The same without --password-file: the password comes from elsewhere.
    QStringList argumentsWithoutPasswordFile() const
    {
        QStringList list = arguments();
        // arguments() always holds --password-file, so at is never -1; the option and its value
        // are both cut out.
        const int at = list.indexOf("--password-file");
        return list.mid(0, at) + list.mid(at + 2);
    }
    QByteArray expectedAuthorization(const QString &password) const
    {
        // HTTP Basic credentials: "user:password" in base64 after "Basic ".
        return "Basic " + (QString::fromUtf8(StandInServer::username) + ':' + password)
                              .toLocal8Bit()
                              .toBase64();
    }
    // Every queued line and every line the server took, as sorted lists.
    QStringList queuedAndAccepted() const
    {
        // Concatenated, not deduplicated: a packet both queued and accepted appears twice.
        return sorted(readQueueFiles(pending).lines + acceptedLines(standIn.server));
    }
};

} // namespace

class UploadCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // Lets ExitStatus travel in queued signals and signal spies.
    void initTestCase() { qRegisterMetaType<QProcess::ExitStatus>(); }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no user") << QStringList{} << "--user NAME is required";
        // A user name of spaces only counts as missing.
        QTest::newRow("empty user") << QStringList{"--user", "  "} << "--user NAME is required";
        QTest::newRow("plain http")
            << QStringList{"--user", "a", "--api", "http://127.0.0.1:8080/api/"}
            << "--api takes an https:// URL, not \"http://127.0.0.1:8080/api/\"";
        QTest::newRow("no host") << QStringList{"--user", "a", "--api", "https:///api/"}
                                 << "--api takes an https:// URL, not \"https:///api/\"";
        QTest::newRow("argument") << QStringList{"--user", "a", "extra"}
                                  << "unexpected argument \"extra\"";
        // There is no way to hand over the password as an argument.
        QTest::newRow("password option")
            << QStringList{"--user", "a", "--password", "x"} << "Unknown option 'password'.";
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CliRun run = runCli("upload", arguments);
        // Usage errors end with status 2; the message is followed by a blank line and the usage
        // text.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(
            run.err.startsWith("tarngnd-cli upload: " + error + "\n\nUsage:\n  upload [--api URL]"),
            qPrintable(run.err));
    }

    void helpDescribesTheCommand()
    {
        const CliRun run = runCli("--help", {});
        QCOMPARE(run.exitCode, 0);
        const QString help = QString::fromUtf8(run.out);
        QVERIFY2(help.contains("  upload [--api URL] --user NAME [--password-file FILE] [--ca-cert "
                               "FILE]\n         [--workdir DIR]\n"),
                 qPrintable(help));
        // TARN_DEFAULT_API is joined to the surrounding literals at compile time, so it has to be
        // a string literal.
        QVERIFY(help.contains("--api defaults to " TARN_DEFAULT_API ";"));
    }

    void drainsTheQueueBatchAfterBatch()
    {
        Station station;
        QVERIFY(station.start());
        // 45 lines in two files; bulk requests carry at most 20, so the server sees 20, 20 and 5.
        QVERIFY(writeQueueFile(station.pending + "/Run1aa_upload_queue.txt", queueLines(1, 30)));
        QVERIFY(writeQueueFile(station.pending + "/Run2bb_upload_queue.txt", queueLines(31, 45)));
        UploadProcess upload;
        upload.start(station.arguments());
        const CliRun &run = upload.wait();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(pendingCounts(run.err), (QStringList{"45", "25", "5", "0"}));
        QCOMPARE(sorted(acceptedLines(station.standIn.server)), sorted(queueLines(1, 45)));
        QList<int> sizes;
        for (const auto &request : station.standIn.server.requests(Endpoint::Bulk))
            sizes << QJsonDocument::fromJson(request.body)["packets"].toArray().size();
        QCOMPARE(sizes, (QList<int>{20, 20, 5}));
        const QueueFiles left = readQueueFiles(station.pending);
        // The two files were gathered into the file of this run, which is left empty once all were
        // sent.
        QCOMPARE(left.files, 1); // this run's, empty
        QVERIFY(left.lines.isEmpty());
    }

    void anEmptyQueueLogsInAndEnds()
    {
        Station station;
        QVERIFY(station.start());
        UploadProcess upload;
        upload.start(station.arguments());
        const CliRun &run = upload.wait();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(pendingCounts(run.err), QStringList{"0"});
        // Even with nothing to send, the tool logs in once and sends no bulk request.
        QCOMPARE(station.standIn.server.requests(Endpoint::Tokens).size(), 1);
        QCOMPARE(station.standIn.server.requests(Endpoint::Bulk).size(), 0);
    }

    void passwordSources_data()
    {
        QTest::addColumn<QByteArray>("fileContents"); // empty: no --password-file
        QTest::addColumn<QString>("environment");     // empty: TARNGND_PASSWORD unset
        const QString password = QString::fromUtf8(StandInServer::password);
        const QByteArray inFile = password.toLocal8Bit();
        QTest::newRow("file") << inFile + '\n' << QString();
        QTest::newRow("file without a line end") << inFile << QString();
        // Only the first line counts and its carriage return is dropped; "more" is never part of
        // the password.
        QTest::newRow("file with a line end of another system") << inFile + "\r\nmore\n"
                                                                << QString();
        QTest::newRow("environment") << QByteArray() << password;
        // The file holds the right password and the environment a wrong one; the expected header
        // below proves the file wins.
        QTest::newRow("the file before the environment") << inFile + '\n' << "wrong password";
    }

    void passwordSources()
    {
        QFETCH(QByteArray, fileContents);
        QFETCH(QString, environment);
        Station station;
        QVERIFY(station.start());
        const QStringList arguments =
            fileContents.isEmpty() ? station.argumentsWithoutPasswordFile() : station.arguments();
        if (!fileContents.isEmpty())
            QVERIFY(writeFile(station.passwordFile, fileContents));
        QProcessEnvironment variables = environmentWithoutPassword();
        if (!environment.isEmpty())
            variables.insert("TARNGND_PASSWORD", environment);
        UploadProcess upload;
        // Detached, so a missing password cannot be asked for on the test's terminal.
        upload.start(arguments, variables, true);
        const CliRun &run = upload.wait();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(station.standIn.server.requests(Endpoint::Tokens).first().header("Authorization"),
                 station.expectedAuthorization(QString::fromUtf8(StandInServer::password)));
    }

    void passwordTypedOnTheTerminalIsNotEchoed()
    {
        Station station;
        QVERIFY(station.start());
        QVERIFY(writeQueueFile(station.pending + "/Run1aa_upload_queue.txt", queueLines(1, 2)));
        const QStringList arguments = QStringList{QStringLiteral(TARN_CLI), "upload"} +
                                      station.argumentsWithoutPasswordFile();
        // All byte arrays are pushed before any pointer is taken, so no reallocation can leave
        // argv pointing at freed data.
        std::vector<QByteArray> argumentBytes;
        for (const QString &argument : arguments)
            argumentBytes.push_back(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &argument : argumentBytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> environmentBytes;
        for (const QString &variable : environmentWithoutPassword().toStringList())
            environmentBytes.push_back(variable.toLocal8Bit());
        std::vector<char *> envp;
        for (QByteArray &variable : environmentBytes)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int terminal = -1;
        // The child gets a pseudo-terminal as its controlling terminal, so the tool prompts there;
        // terminal is the master side the test reads and types on.
        const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        QVERIFY(child >= 0);
        if (child == 0) {
            // execve searches no PATH, so TARN_CLI has to be a full path; _exit avoids running the
            // parent's exit handlers in the child if execve fails.
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        QByteArray screen;
        const auto readScreen = [&] {
            char buffer[4096];
            ssize_t n;
            // Drains until read returns 0 or less, which with a non-blocking descriptor includes
            // "nothing more for now".
            while ((n = read(terminal, buffer, sizeof buffer)) > 0)
                screen.append(buffer, static_cast<int>(n));
        };
        fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
        const QByteArray prompt =
            "Password for " + QByteArray(StandInServer::username) + " at 127.0.0.1: ";
        // qWaitFor runs the event loop while polling, so the server answers the login the tool
        // makes before prompting.
        QVERIFY(QTest::qWaitFor(
            [&] {
                readScreen();
                return screen.contains(prompt);
            },
            60000));
        const QByteArray typed = QString::fromUtf8(StandInServer::password).toLocal8Bit() + '\n';
        QCOMPARE(write(terminal, typed.constData(), static_cast<size_t>(typed.size())),
                 static_cast<ssize_t>(typed.size()));
        int status = -1;
        QVERIFY(QTest::qWaitFor(
            [&] {
                readScreen();
                // WNOHANG returns at once; a return equal to child means it exited and is now
                // reaped, and status holds its exit code.
                return waitpid(child, &status, WNOHANG) == child;
            },
            60000));
        // One last read takes whatever the tool wrote just before exiting, before the master side
        // is closed.
        readScreen();
        close(terminal);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, screen.constData());
        // The typed password must not show up on the screen, so the tool did not echo it.
        QVERIFY2(!screen.contains(typed.trimmed()), screen.constData());
        QVERIFY2(screen.contains("Pending packets: 0"), screen.constData());
        QCOMPARE(station.standIn.server.requests(Endpoint::Tokens).first().header("Authorization"),
                 station.expectedAuthorization(QString::fromUtf8(StandInServer::password)));
        QCOMPARE(sorted(acceptedLines(station.standIn.server)), queueLines(1, 2));
    }

    void unreadableInputsAreRefusedBeforeAnyRequest_data()
    {
        // An empty option means the password file is dropped instead.
        QTest::addColumn<QString>("option"); // replaced with a bad value
        QTest::addColumn<QString>("error");
        QTest::newRow("password file missing") << "--password-file"
                                               << "tarngnd-cli upload: cannot read ";
        QTest::newRow("CA certificate missing") << "--ca-cert"
                                                << "tarngnd-cli upload: cannot read ";
        QTest::newRow("CA certificate not PEM") << "--ca-cert"
                                                << "no PEM certificate in it";
        QTest::newRow("no password anywhere") << ""
                                              << "tarngnd-cli upload: no password";
    }

    void unreadableInputsAreRefusedBeforeAnyRequest()
    {
        QFETCH(QString, option);
        QFETCH(QString, error);
        Station station;
        QVERIFY(station.start());
        QStringList arguments = station.arguments();
        if (option.isEmpty()) {
            arguments = station.argumentsWithoutPasswordFile();
        } else {
            // The password file is readable but holds no PEM certificate; every other case points
            // at a file that does not exist.
            const QString bad = QTest::currentDataTag() == QByteArray("CA certificate not PEM")
                                    ? station.passwordFile
                                    : station.work.filePath("missing");
            arguments[arguments.indexOf(option) + 1] = bad;
        }
        UploadProcess upload;
        upload.start(arguments, environmentWithoutPassword(), true);
        const CliRun &run = upload.wait();
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // No connection at all: the check of inputs happens before the network is touched.
        QCOMPARE(station.standIn.server.connectionCount(), 0);
    }

    void failuresEndWithOneAndKeepTheQueue_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("trustServer");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("accepted");
        QTest::newRow("invalid credentials") << Endpoint::Tokens << Answer::Unauthorized << true
                                             << "invalid user name or password" << 0;
        QTest::newRow("server down")
            << Endpoint::Tokens << Answer::CloseConnection << true << "the server is down" << 0;
        // 20 is one batch: the first bulk request succeeds, the next fails.
        QTest::newRow("server down after a batch")
            << Endpoint::Bulk << Answer::CloseConnection << true << "the server is down" << 20;
        QTest::newRow("token refused after a new login")
            << Endpoint::Bulk << Answer::Unauthorized << true << "invalid user name or password"
            << 20;
        QTest::newRow("unreadable bulk replies")
            << Endpoint::Bulk << Answer::MalformedJson << true << "no packet left the queue" << 20;
        QTest::newRow("server not trusted")
            << Endpoint::Tokens << Answer::Normal << false << "SSL handshake failed" << 0;
        QTest::newRow("time-out") << Endpoint::Tokens << Answer::NoReply << true
                                  << "the server did not answer in time" << 0;
    }

    void failuresEndWithOneAndKeepTheQueue()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(Answer, answer);
        QFETCH(bool, trustServer);
        QFETCH(QString, reason);
        QFETCH(int, accepted);
        Station station;
        QVERIFY(station.start());
        QVERIFY(writeQueueFile(station.pending + "/Run1aa_upload_queue.txt", queueLines(1, 45)));
        CommunityServer &server = station.standIn.server;
        if (endpoint == Endpoint::Bulk)
            server.queueAnswer(Endpoint::Bulk, Answer::Normal); // the first batch goes through
        server.setAnswer(endpoint, answer);
        UploadProcess upload;
        upload.start(station.arguments(trustServer));
        const CliRun &run = upload.wait();
        QCOMPARE(run.exitCode, 1);
        // The last line of stderr: the reason, whatever detail follows on that line, then how many
        // stay queued; "server down after a batch" expects 45 - 20 = 25.
        const QRegularExpression summary(
            QStringLiteral(
                "\ntarngnd-cli upload: %1[^\n]*; %2 packets stay queued for the next run\n$")
                .arg(QRegularExpression::escape(reason))
                .arg(45 - accepted));
        QVERIFY2(summary.match(run.err).hasMatch(), qPrintable(run.err));
        QCOMPARE(acceptedLines(server), queueLines(1, accepted));
        const QueueFiles left = readQueueFiles(station.pending);
        QCOMPARE(left.broken, QStringList());
        // What stays is exactly the unsent tail, in queue order.
        QCOMPARE(left.lines, queueLines(accepted + 1, 45));
        if (!trustServer) {
            // The handshake failed, so no HTTP request was ever read.
            QVERIFY(server.failedHandshakes() > 0);
            QVERIFY(server.requests().isEmpty());
        }
    }

    void decodedPacketsAreUploaded()
    {
        Station station;
        QVERIFY(station.start());
        // One sync frame then three coded frames, one hex frame per line, fed on standard input
        // through "-".
        QByteArray input = DownlinkFrames::hex(DownlinkFrames::syncFrame(1, 3)).toLatin1() + '\n';
        QStringList expected;
        for (quint32 seed = 1; seed <= 3; ++seed) {
            const QByteArray decoded = DownlinkFrames::packet(3, 128, seed);
            input += DownlinkFrames::hex(DownlinkFrames::codedFrame(3, decoded)).toLatin1() + '\n';
            expected << "tarnp|" + DownlinkFrames::hex(decoded);
        }
        const CliRun decode = runCli(
            "decode", {"--satellite", "tarnp", "--workdir", station.work.path(), "-"}, input);
        QCOMPARE(decode.exitCode, 0);
        // decode queues each decoded packet under its satellite, and upload then sends exactly
        // those lines.
        QCOMPARE(readQueueFiles(station.pending).lines, expected);

        UploadProcess upload;
        upload.start(station.arguments());
        QCOMPARE(upload.wait().exitCode, 0);
        QCOMPARE(acceptedLines(station.standIn.server), expected);
    }

    void killedDuringABulkRequestLosesNothing_data()
    {
        // With the 60-second delay the server has taken the packets but the kill comes before the
        // reply reaches the tool.
        QTest::addColumn<int>("replyDelayMs"); // -1: the server does not take them
        QTest::newRow("not taken") << -1;
        QTest::newRow("taken, the answer late") << 60000;
    }

    void killedDuringABulkRequestLosesNothing()
    {
        QFETCH(int, replyDelayMs);
        Station station;
        QVERIFY(station.start());
        QVERIFY(writeQueueFile(station.pending + "/Run1aa_upload_queue.txt", queueLines(1, 45)));
        CommunityServer &server = station.standIn.server;
        if (replyDelayMs < 0)
            server.setAnswer(Endpoint::Bulk, Answer::NoReply);
        else
            server.setAnswer(Endpoint::Bulk, Answer::Normal, replyDelayMs);
        {
            UploadProcess upload;
            upload.start(station.arguments());
            // The kill lands while the first bulk request is still awaiting its reply.
            QTRY_COMPARE_WITH_TIMEOUT(server.requests(Endpoint::Bulk).size(), 1, 60000);
            upload.kill();
        }
        const QueueFiles afterKill = readQueueFiles(station.pending);
        QCOMPARE(afterKill.broken, QStringList());
        // All 45 are still queued: lines leave the queue only once a reply for them has been read.
        QCOMPARE(sorted(afterKill.lines), sorted(queueLines(1, 45)));

        server.setAnswer(Endpoint::Bulk, Answer::Normal);
        UploadProcess again;
        again.start(station.arguments());
        QCOMPARE(again.wait().exitCode, 0);
        QVERIFY(readQueueFiles(station.pending).lines.isEmpty());
        QStringList reached = acceptedLines(server);
        // In the late-answer case the first batch reached the server twice, before and after the
        // kill; duplicates are allowed, losses are not.
        reached.removeDuplicates();
        QCOMPARE(sorted(reached), sorted(queueLines(1, 45)));
    }

    // Every kill lands somewhere in the start-up merge or in the rewrites after bulk replies; the
    // files left must hold every packet the server has not taken, in whole lines.
    void killedWhileRewritingALargeQueueKeepsEveryEntry()
    {
        Station station;
        QVERIFY(station.start());
        // Each line is "tarn1|", 128 hex digits and a newline, 135 bytes, about 13.5 MB in all, so
        // merging and rewriting take long enough for the kills to land inside them.
        constexpr int entries = 100000;
        const QStringList all = queueLines(1, entries, 64);
        QVERIFY(writeQueueFile(station.pending + "/Large1_upload_queue.txt", all));
        CommunityServer &server = station.standIn.server;
        const QStringList everything = sorted(all);

        // Growing delays spread the first six kills over the start-up merge; the last six use the
        // delays after a bulk reply.
        const QList<int> delaysAfterStartMs{20, 80, 160, 320, 640, 1280};
        const QList<int> delaysAfterReplyMs{0, 2, 5, 10, 20, 40};
        for (int round = 0; round < delaysAfterStartMs.size() + delaysAfterReplyMs.size();
             ++round) {
            const bool duringMerge = round < delaysAfterStartMs.size();
            UploadProcess upload;
            QMetaObject::Connection killer;
            if (duringMerge) {
                upload.start(station.arguments());
                // With the process as context, the timer is dropped if the process object goes
                // away first.
                QTimer::singleShot(delaysAfterStartMs[round], &upload.process,
                                   [&] { upload.process.kill(); });
                QVERIFY(QTest::qWaitFor(
                    [&] { return upload.process.state() == QProcess::NotRunning; }, 120000));
            } else {
                const int delay = delaysAfterReplyMs[round - delaysAfterStartMs.size()];
                // The server's request log spans all rounds, so this run's second bulk request is
                // the one that makes the count bulkBefore + 2.
                const int bulkBefore = server.requests(Endpoint::Bulk).size();
                // The reply to the second bulk request of this run is on its way: the tool is
                // about to walk the results and rewrite the queue.
                killer = connect(&server, &CommunityServer::requestReceived, this, [&](int index) {
                    if (server.requests().at(index).endpoint() == Endpoint::Bulk &&
                        server.requests(Endpoint::Bulk).size() == bulkBefore + 2)
                        QTimer::singleShot(delay, &upload.process, [&] { upload.process.kill(); });
                });
                upload.start(station.arguments());
                QVERIFY(QTest::qWaitFor(
                    [&] { return upload.process.state() == QProcess::NotRunning; }, 120000));
                // The handler holds references to this round's locals, so it is cut off before
                // they go out of scope.
                disconnect(killer);
                // CrashExit proves the kill landed before the tool ended by itself.
                QCOMPARE(upload.process.exitStatus(), QProcess::CrashExit);
            }
            const QueueFiles left = readQueueFiles(station.pending);
            QVERIFY2(left.broken.isEmpty(), qPrintable(left.broken.join('\n')));
            // Every packet must be either still queued or accepted; one in both is a duplicate,
            // not a loss.
            QStringList covered = left.lines + acceptedLines(server);
            covered.removeDuplicates();
            QCOMPARE(sorted(covered), everything);
            // No file with the .bad suffix may be left in the queue folder.
            QVERIFY(QDir(station.pending).entryList({"*.bad"}).isEmpty());
        }

        // A last run gathers what the killed runs left into one file (its login is refused).
        server.setAnswer(Endpoint::Tokens, Answer::Unauthorized);
        UploadProcess last;
        last.start(station.arguments());
        QCOMPARE(last.wait().exitCode, 1);
        const QueueFiles left = readQueueFiles(station.pending);
        // The merge leaves a single queue file, holding every line the killed runs left behind.
        QCOMPARE(left.files, 1);
        QStringList covered = left.lines + acceptedLines(server);
        covered.removeDuplicates();
        QCOMPARE(sorted(covered), everything);
    }
};

// A test main with a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(UploadCommandTest)
#include "tst_uploadcommand.moc"
