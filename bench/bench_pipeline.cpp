// Packets per second through the whole decoder pipeline as the program runs it: handed over from
// the main thread, decoded in the decoder's thread, and each row delivered back to the packet
// table in the main thread. Plus the resident memory after 10 000 packets.
//
// Log messages are discarded (the RA2048 frames each end in one): the numbers are the pipeline's,
// not the terminal's. The packets file is written as in the program, into a temporary folder.

#include "decoderchain.h"
#include "decoderframes.h"
#include "packetdecoder.h"
#include "packettablemodel.h"
#include "quietbenchmarkmain.h"
#include "residentmemory.h"
#include "satellitechanger.h"
#include "scratchfolders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace DownlinkFrames;

// Counts the rows that reach the packet table; hands frames over as a receiver does.
class PipelineEnd : public QObject
{
    Q_OBJECT
public:
    int rows = 0;

public slots:
    void newPacket() { ++rows; }

signals:
    void frameReceived(const QDateTime &timestamp, const QString &source, const QString &hex);
};

// The decoder thread, decoder and packet table of the program, for TARN-1, with a row counter.
struct Pipeline
{
    QTemporaryDir folder;
    SatelliteChanger satelliteChanger;
    std::unique_ptr<DecoderChain> chain;
    PacketTableModel table{nullptr, nullptr}; // never copies, so needs no clipboard
    PipelineEnd end;

    Pipeline()
    {
        chain = std::make_unique<DecoderChain>(foldersIn(folder), satelliteChanger);
        QObject::connect(chain->decoder(), &PacketDecoder::newPacket, &table,
                         &PacketTableModel::newPacket);
        QObject::connect(&table, &PacketTableModel::packetAdded, &end, &PipelineEnd::newPacket);
        QObject::connect(&end, &PipelineEnd::frameReceived, chain->decoder(),
                         &PacketDecoder::decodablePacketReceived);
        satelliteChanger.changeToTARN1();
    }

    void receive(const QString &hex)
    {
        emit end.frameReceived(QDateTime::currentDateTimeUtc(), QStringLiteral("SDR 125000 BPS"),
                               hex);
    }

    // Returns once everything handed over so far is decoded and its rows have arrived here.
    void drain()
    {
        bool done = false;
        QMetaObject::invokeMethod(
            chain->decoder(),
            [this, &done] {
                QMetaObject::invokeMethod(
                    &end, [&done] { done = true; }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

QStringList telemetryPackets(int count)
{
    QStringList packets;
    for (int i = 0; i < count; ++i)
        packets << hex(packet(1 + i % 3, 128, static_cast<quint32>(i)));
    return packets;
}

constexpr int batch = 500;

void BM_pipeline_predecoded(benchmark::State &state)
{
    Pipeline pipeline;
    const QStringList packets = telemetryPackets(batch);
    for (auto _ : state) {
        for (const QString &hex : packets)
            pipeline.chain->decoder()->manualPacketInput(QStringLiteral("MANUAL"), hex);
        pipeline.drain();
    }
    if (pipeline.end.rows != batch * static_cast<int>(state.iterations()))
        state.SkipWithError("rows went missing");
    state.SetItemsProcessed(pipeline.end.rows);
}
BENCHMARK(BM_pipeline_predecoded)->Unit(benchmark::kMillisecond)->UseRealTime();

// Coded frames after the sync frame announcing their mode at 125000 bit/s.
void runCodedFrames(benchmark::State &state, int mode, const QStringList &frames, bool rowsExpected)
{
    Pipeline pipeline;
    pipeline.receive(hex(syncFrame(7, mode)));
    pipeline.drain();
    const int syncRows = pipeline.end.rows;
    for (auto _ : state) {
        for (const QString &frame : frames)
            pipeline.receive(frame);
        pipeline.drain();
    }
    const int rows = pipeline.end.rows - syncRows;
    if (rowsExpected && rows != frames.size() * static_cast<int>(state.iterations()))
        state.SkipWithError("rows went missing");
    state.SetItemsProcessed(static_cast<int64_t>(frames.size()) * state.iterations());
}

// 256-byte spectrum parts in RA256 frames: each one a row.
void BM_pipeline_ra256(benchmark::State &state)
{
    QStringList frames;
    for (int i = 0; i < 50; ++i) {
        QByteArray part = packet(5, 256, static_cast<quint32>(i));
        part[14] = static_cast<char>(i);
        part[15] = static_cast<char>(100); // never the last part
        frames << hex(raFrame(part));
    }
    runCodedFrames(state, 4, frames, true);
}
BENCHMARK(BM_pipeline_ra256)->Unit(benchmark::kMillisecond)->UseRealTime();

// RA2048 frames: decoded in full, then refused, since no packet type is 2048 bytes long.
void BM_pipeline_ra2048(benchmark::State &state)
{
    QStringList frames;
    for (int i = 0; i < 20; ++i)
        frames << hex(raFrame(packet(1, 2048, static_cast<quint32>(i))));
    runCodedFrames(state, 7, frames, false);
}
BENCHMARK(BM_pipeline_ra2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory after 10 000 packets, and its growth over 10 000 more.
void BM_pipeline_memory(benchmark::State &state)
{
    Pipeline pipeline;
    const QStringList packets = telemetryPackets(batch);
    const auto send = [&](int count) {
        for (int sent = 0; sent < count; sent += batch) {
            for (const QString &hex : packets)
                pipeline.chain->decoder()->manualPacketInput(QStringLiteral("MANUAL"), hex);
            pipeline.drain();
        }
    };
    for (auto _ : state) {
        send(10000);
        state.counters["rss_after_10000_KiB"] = residentKiB();
        send(10000);
        state.counters["rss_after_20000_KiB"] = residentKiB();
    }
    state.counters["rows"] = pipeline.end.rows;
}
BENCHMARK(BM_pipeline_memory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runQuietBenchmarks(argc, argv);
}

#include "bench_pipeline.moc"
