// The upload client against the stand-in community server on loopback (real HTTPS): packets per
// second from a queue left by an earlier run to the server, with the 200 ms pause the client makes
// after each bulk reply and without it; and the start-up merge of a 100 000-entry queue file, with
// the memory the merged queue takes.

#include "communityserver.h"
#include "testcertificateauthority.h"
#include "uploadcontroller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int packetBytes = 128; // the most common downlink packet
const QString username = QStringLiteral("bench");
const QString password = QStringLiteral("bench-password");

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// CPU seconds of the whole process so far, every thread: the merge runs in the upload thread.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A queue file of count packets as an earlier run leaves it.
QByteArray queueFile(int count)
{
    QByteArray text;
    text.reserve(count * (packetBytes * 2 + 7));
    QByteArray data(packetBytes, '\x3C');
    for (int i = 0; i < count; ++i) {
        qToBigEndian(static_cast<quint32>(i), data.data());
        text += "tarn1|" + data.toHex().toUpper() + '\n';
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the event loop until done() holds or timeoutMs pass; false on the time-out.
template <typename Done> bool runUntil(UploadController *uploader, Done done, int timeoutMs)
{
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    for (const auto changed :
         {&UploadController::isLoggedInChanged, &UploadController::isCurrentlyUploadingChanged,
          &UploadController::remainingChanged, &UploadController::errorsInARowChanged})
        QObject::connect(uploader, changed, &loop, check);
    QTimer::singleShot(timeoutMs, &loop, [&] { loop.exit(1); });
    if (done())
        return true;
    return loop.exec() == 0;
}

struct Server
{
    QTemporaryDir dir;
    TestCertificateAuthority authority{dir.path(), QStringLiteral("bench")};
    CommunityServer server{authority.serverCertificate(), authority.serverKey()};
    bool started = authority.isValid() && server.listenOnLoopback();
    Server() { server.addAccount(username, password); }
};

Server &server()
{
    static Server instance;
    return instance;
}

// Packets per second from an earlier run's queue file to the server: logged in, every batch
// asked for as soon as the client is free (the automatic rule at its lowest threshold).
void BM_UploadQueueToLoopbackServer(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const int settleDelayMs = static_cast<int>(state.range(1));
    if (!server().started) {
        state.SkipWithError("stand-in server did not start");
        return;
    }
    const QByteArray earlier = queueFile(count);
    for (auto _ : state) {
        QTemporaryDir pending;
        writeFile(pending.filePath(QStringLiteral("AAAAAA_upload_queue.txt")), earlier);
        UploadNetworkSettings network;
        network.extraCaCertificates = server().authority.caCertificates();
        network.settleDelayMs = settleDelayMs;
        UploadController uploader(server().server.apiBase(), pending.path() + '/',
                                  QStringLiteral("upload_queue.txt"),
                                  QStringLiteral("rejected_packets.txt"), nullptr, network);
        uploader.login(username, password);
        if (!runUntil(
                &uploader,
                [&] { return uploader.loggedIn() && uploader.remainingPackets() == count; },
                30000)) {
            state.SkipWithError("no login");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const bool drained = runUntil(
            &uploader,
            [&] {
                if (!uploader.uploading() && uploader.remainingPackets() > 0)
                    uploader.upload();
                return uploader.remainingPackets() == 0 || uploader.recentErrors() > 0;
            },
            600000);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!drained || uploader.recentErrors() > 0) {
            state.SkipWithError("the queue did not drain");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UploadQueueToLoopbackServer)
    ->ArgNames({"packets", "settle_ms"})
    ->Args({200, 200})
    ->Args({200, 0})
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The start-up merge of an earlier run's file of 100 000 packets: read into the queue, written
// to this run's file, the old file deleted. rss_MiB: what the process holds more once merged;
// cpu_s: CPU seconds of all threads (wall time suffers on a shared machine).
void BM_StartupMerge(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QByteArray earlier = queueFile(count);
    double grownMiB = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        QTemporaryDir pending;
        writeFile(pending.filePath(QStringLiteral("AAAAAA_upload_queue.txt")), earlier);
        malloc_trim(0);
        const double before = residentMiB();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        auto uploader = std::make_unique<UploadController>(
            QUrl(QStringLiteral("https://127.0.0.1:9/api/")), pending.path() + '/',
            QStringLiteral("upload_queue.txt"), QStringLiteral("rejected_packets.txt"));
        if (!runUntil(
                uploader.get(), [&] { return uploader->remainingPackets() == count; }, 600000)) {
            state.SkipWithError("the merge did not end");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        cpuSeconds += processCpuSeconds() - cpuBefore;
        grownMiB = std::max(grownMiB, residentMiB() - before);
        uploader.reset();
    }
    state.counters["rss_MiB"] = grownMiB;
    state.counters["cpu_s"] = cpuSeconds / static_cast<double>(state.iterations());
    state.counters["file_MiB"] = static_cast<double>(earlier.size()) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StartupMerge)
    ->ArgName("packets")
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The client's log lines (merges, failures) would only interleave with the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
