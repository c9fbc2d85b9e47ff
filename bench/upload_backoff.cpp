// Automatic uploads against a community server that fails (the stand-in server on loopback,
// real HTTPS): bulk requests, "server down" reports and log warnings per minute, with the rule
// the settings page ran before the client paused after failures (upload at every change of the
// client's state, as "Force upload" does) and with the client's own automatic rule. Then how soon
// a server that comes back is used: its first accepted packets against the pause that was running
// when it came back.
//
//   build/bench/upload_backoff rates [SECONDS=60]
//   build/bench/upload_backoff recovery [FAILING_SECONDS=100]
//
// Both use the client's real time limits (7 s time-out, pauses of 30 s doubling to 10 min).

#include "communityserver.h"
#include "eventwait.h"
#include "testcertificateauthority.h"
#include "uploadcontroller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using Answer = CommunityServer::Answer;
using Endpoint = CommunityServer::Endpoint;

constexpr int threshold = 5; // the settings page's default
const QString username = QStringLiteral("bench");
const QString password = QStringLiteral("bench-password");

std::atomic<int> warnings{0};

void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtWarningMsg)
        ++warnings;
}

// Runs the event loop for ms milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The stand-in server and a client trusting it, with packets waiting and logged in.
struct Bench
{
    TestCertificateAuthority &authority;
    QTemporaryDir dir;
    CommunityServer server{authority.serverCertificate(), authority.serverKey()};
    std::unique_ptr<UploadController> client;

    explicit Bench(TestCertificateAuthority &ca) : authority(ca)
    {
        server.addAccount(username, password);
        server.listenOnLoopback();
        UploadNetworkSettings network;
        network.extraCaCertificates = authority.caCertificates();
        client = std::make_unique<UploadController>(server.apiBase(), dir.path() + "/",
                                                    "upload_queue.txt", "rejected_packets.txt",
                                                    nullptr, network);
        for (int i = 0; i < 3 * threshold; ++i)
            client->newPacket(QStringLiteral("A5%1").arg(i, 14, 16, QLatin1Char('0')).toUpper(),
                              SatelliteChanger::Satellites::TARN1);
    }
    bool logIn()
    {
        client->login(username, password);
        return waitFor([this] { return client->loggedIn(); }, 30000);
    }
    // The settings page's former rule: at every change, upload once enough packets wait.
    void followTheFormerRule()
    {
        const auto rule = [this] {
            if (client->loggedIn() && !client->uploading() &&
                client->remainingPackets() >= threshold)
                client->upload();
        };
        for (const auto changed :
             {&UploadController::isLoggedInChanged, &UploadController::isCurrentlyUploadingChanged,
              &UploadController::remainingChanged})
            QObject::connect(client.get(), changed, client.get(), rule);
    }
};

void rates(TestCertificateAuthority &authority, int seconds)
{
    const struct
    {
        const char *name;
        Answer answer;
    } failures[] = {{"connection closed", Answer::CloseConnection},
                    {"500", Answer::ServerError},
                    {"200, not JSON", Answer::MalformedJson},
                    {"200, empty results", Answer::EmptyValue},
                    {"no reply", Answer::NoReply}};
    std::printf("%-20s %-14s %14s %14s %14s\n", "server", "rule", "requests/min", "server down/min",
                "warnings/min");
    for (const auto &failure : failures) {
        for (const bool former : {true, false}) {
            Bench bench(authority);
            bench.server.setAnswer(Endpoint::Bulk, failure.answer);
            if (former)
                bench.followTheFormerRule();
            else
                bench.client->setAutomaticUploadThreshold(threshold);
            int serverDown = 0;
            QObject::connect(bench.client.get(), &UploadController::serverDown,
                             [&serverDown] { ++serverDown; });
            if (!bench.logIn()) {
                std::fprintf(stderr, "no login\n");
                return;
            }
            warnings = 0;
            const int before = static_cast<int>(bench.server.requests(Endpoint::Bulk).size());
            runFor(seconds * 1000);
            const double minutes = seconds / 60.0;
            const int requests =
                static_cast<int>(bench.server.requests(Endpoint::Bulk).size()) - before;
            std::printf("%-20s %-14s %14.1f %14.1f %14.1f\n", failure.name,
                        former ? "former" : "client", requests / minutes, serverDown / minutes,
                        warnings / minutes);
            std::fflush(stdout);
        }
    }
}

void recovery(TestCertificateAuthority &authority, int failingSeconds)
{
    Bench bench(authority);
    bench.server.setAnswer(Endpoint::Bulk, Answer::ServerError);
    bench.client->setAutomaticUploadThreshold(threshold);
    if (!bench.logIn()) {
        std::fprintf(stderr, "no login\n");
        return;
    }
    runFor(failingSeconds * 1000);
    bench.server.setAnswer(Endpoint::Bulk, Answer::Normal);
    const QDateTime back = QDateTime::currentDateTimeUtc();
    const int failed = static_cast<int>(bench.server.requests(Endpoint::Bulk).size());
    const bool waiting = bench.client->automaticUploadWaiting();
    const double left = waiting ? back.msecsTo(bench.client->nextAutomaticUpload()) / 1000.0 : 0;
    const double wait = bench.client->automaticUploadWaitMs() / 1000.0;
    if (!waitFor([&] { return !bench.server.acceptedPackets().isEmpty(); }, 15 * 60 * 1000)) {
        std::fprintf(stderr, "the server was not used again\n");
        return;
    }
    const double used = back.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
    std::printf("failing for %d s: %d bulk requests; the server came back during a pause of %.0f "
                "s with %.1f s left; first packets accepted %.1f s later\n",
                failingSeconds, failed, wait, left, used);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const char *what = argc > 1 ? argv[1] : "rates";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(what, "rates") != 0 && std::strcmp(what, "recovery") != 0) {
        std::fprintf(stderr,
                     "usage: upload_backoff rates [SECONDS] | recovery [FAILING_SECONDS]\n");
        return 2;
    }
    qInstallMessageHandler(countWarnings);
    QTemporaryDir caDir;
    TestCertificateAuthority authority(caDir.path(), QStringLiteral("bench"));
    if (!authority.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(authority.error()));
        return 1;
    }
    if (std::strcmp(what, "rates") == 0)
        rates(authority, seconds > 0 ? seconds : 60);
    else
        recovery(authority, seconds > 0 ? seconds : 100);
    return 0;
}
