// The ground-station link as the program runs it, fed by a stand-in server over loopback:
// relayed lines per second through the link alone and on through the decoder into the packet
// table, and the resident memory while a peer sends 100 MB without a line feed.
//
// Log messages are discarded (the link logs each partial read): the numbers are the link's, not
// the terminal's.

#include "decoderchain.h"
#include "decoderframes.h"
#include "gndconnection.h"
#include "gndstandin.h"
#include "groundstationwiring.h"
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

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace DownlinkFrames;

constexpr int batch = 500;

void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A stand-in server and the link connected to it.
struct Link
{
    GndStandIn server;
    GNDConnection link;

    // length: the packet length the link expects.
    void connect(uint length)
    {
        link.setPacketLength(length);
        server.listen();
        link.connectToServer(QStringLiteral("127.0.0.1"), server.port());
        waitFor([this] { return link.isConnected() && server.hasClient(); });
    }
};

// The link wired to the decoder in its thread, rows to the packet table, for TARN-1.
struct Station
{
    QTemporaryDir folder;
    SatelliteChanger satelliteChanger;
    std::unique_ptr<DecoderChain> chain;
    PacketTableModel table{nullptr, nullptr}; // never copies, so needs no clipboard
    Link link;
    int rows = 0;

    Station()
    {
        chain = std::make_unique<DecoderChain>(foldersIn(folder), satelliteChanger);
        QObject::connect(chain->decoder(), &PacketDecoder::newPacket, &table,
                         &PacketTableModel::newPacket);
        QObject::connect(&table, &PacketTableModel::packetAdded, &table, [this] { ++rows; });
        connectGroundStationLink(chain->decoder(), &link.link);
        satelliteChanger.changeToTARN1();
        // Connected once the decoder has set the receivers to sync frames.
        bool reset = false;
        QObject::connect(&link.link, &GNDConnection::newPacketLength, &table,
                         [&reset] { reset = true; });
        waitFor([&reset] { return reset; });
        link.connect(70);
    }
};

// Telemetry packets of TARN-1 in RA128 frames, as the server relays them: each one a row.
QByteArray relayedFrames(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += hex(raFrame(packet(1 + i % 3, 128, static_cast<quint32>(i)))).toLatin1() +
                 " RSSI -97 a b c d e f\n";
    return lines;
}

void BM_gnd_linesThroughTheLink(benchmark::State &state)
{
    Link link;
    link.connect(260);
    int relayed = 0;
    QObject::connect(&link.link, &GNDConnection::decodablePacket, &link.link,
                     [&relayed] { ++relayed; });
    const QByteArray lines = relayedFrames(batch);
    for (auto _ : state) {
        const int target = relayed + batch;
        link.server.send(lines);
        waitFor([&] { return relayed == target; });
    }
    state.SetItemsProcessed(relayed);
}
BENCHMARK(BM_gnd_linesThroughTheLink)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_gnd_linesIntoTheTable(benchmark::State &state)
{
    Station station;
    // 125000 bit/s, RA128: the link answers with the new length.
    station.link.server.send(hex(syncFrame(7, 3)).toLatin1() + '\n');
    waitFor([&] { return station.link.server.announcedLength() == 260; });
    const int syncRows = station.rows;
    const QByteArray lines = relayedFrames(batch);
    for (auto _ : state) {
        const int target = station.rows + batch;
        station.link.server.send(lines);
        waitFor([&] { return station.rows == target; });
    }
    state.SetItemsProcessed(station.rows - syncRows);
}
BENCHMARK(BM_gnd_linesIntoTheTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 MB without a line feed, in 1 MiB writes, then a line: the resident memory before, at its
// highest while the flood lasts, and after.
void BM_gnd_unterminatedFlood(benchmark::State &state)
{
    constexpr int chunkBytes = 1 << 20;
    constexpr qint64 floodBytes = 100'000'000;
    Link link;
    link.connect(128);
    int relayed = 0;
    QObject::connect(&link.link, &GNDConnection::decodablePacket, &link.link,
                     [&relayed] { ++relayed; });
    const QByteArray chunk(chunkBytes, 'A');
    for (auto _ : state) {
        const double before = residentKiB();
        double highest = before;
        for (qint64 sent = 0; sent < floodBytes; sent += chunkBytes) {
            link.server.send(chunk);
            // The server's side keeps at most one chunk waiting.
            waitFor([&] { return link.server.bytesToWrite() == 0; });
            highest = std::max(highest, residentKiB());
        }
        link.server.send("\n" + hex(packet(1, 128, 1)).toLatin1() + '\n');
        waitFor([&] { return relayed == 1; });
        state.counters["rss_before_KiB"] = before;
        state.counters["rss_highest_KiB"] = highest;
        state.counters["rss_after_KiB"] = residentKiB();
    }
    state.SetBytesProcessed(floodBytes);
}
BENCHMARK(BM_gnd_unterminatedFlood)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runQuietBenchmarks(argc, argv);
}
