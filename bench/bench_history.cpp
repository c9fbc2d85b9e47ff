// The telemetry history: packets written per second with every field of TARN-1's four telemetry
// kinds (BM_writePackets), the database's size per 100 000 such packets (BM_databaseSize), the
// time to open a chart of 100 000 values (BM_openChart: the window reads them and draws its first
// frame), and the memory a query over a year of hourly passes takes, streamed as the headless tool
// does and held as a chart does (BM_yearQuery).

#include "historychartwindow.h"
#include "historydatabase.h"
#include "historyreader.h"
#include "historystore.h"
#include "quietbenchmarkmain.h"
#include "recordtypes.h"
#include "residentmemory.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int batchPackets = 500;
constexpr qint64 hourMs = 3600 * 1000;

// Builds a 128-byte packet of seeded pseudo-random bytes, then overwrites byte 0 with type, so the
// bytes carry the kind that recordOf decodes them as.
QByteArray randomPacket(int type, std::mt19937 &random)
{
    QByteArray bytes(128, '\0');
    for (char &byte : bytes)
        byte = char(random() & 0xff);
    bytes[0] = char(type);
    return bytes;
}

// Kinds 1 to 3 decode into their own packet classes; any other value, 4 included, becomes a beacon
// record.
QVariant recordOf(int type, const QByteArray &bytes)
{
    switch (type) {
    case 1:
        return QVariant::fromValue(t1obc::SolarPanelTelemetryPacket::fromBytes(bytes));
    case 2:
        return QVariant::fromValue(t1obc::PcuTelemetryPacket::fromBytes(bytes));
    case 3:
        return QVariant::fromValue(t1obc::OnboardTelemetryPacket::fromBytes(bytes));
    default:
        return QVariant::fromValue(t1obc::BeaconPacket::fromBytes(bytes));
    }
}

// count packets of the four kinds in turn (or of one kind), timeMs apart from startMs.
HistoryBatch packets(int count, qint64 startMs, qint64 stepMs, std::mt19937 &random,
                     int onlyType = 0)
{
    HistoryBatch batch;
    for (int i = 0; i < count; ++i) {
        // With onlyType left at 0 the kinds cycle 1, 2, 3, 4: i = 0 gives 1, i = 3 gives 4, i = 4
        // gives 1 again.
        const int type = onlyType ? onlyType : 1 + i % 4;
        const QByteArray bytes = randomPacket(type, random);
        // Each entry holds the UTC time in ISO form, the source, kind and satellite labels, the
        // upper-case hex of the bytes, the decoded record and 0.
        batch.append(
            {QDateTime::fromMSecsSinceEpoch(startMs + i * stepMs, Qt::UTC).toString(Qt::ISODate),
             QStringLiteral("SDR 1250 BPS"), QStringLiteral("Telemetry"), QStringLiteral("TARN-1"),
             QString::fromLatin1(bytes.toHex().toUpper()), recordOf(type, bytes), 0});
    }
    return batch;
}

void BM_writePackets(benchmark::State &state)
{
    QTemporaryDir folder;
    HistoryDatabase database(folder.filePath("telemetry.sqlite"));
    database.open(true);
    HistoryStore store(database);
    std::mt19937 random(1);
    // Built once outside the timing loop, so every iteration writes the same 500 packets, 1 s
    // apart, and only store.write is timed.
    const HistoryBatch batch = packets(batchPackets, 1700000000000, 1000, random);
    QString error;
    for (auto _ : state) {
        if (!store.write(batch, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.SetItemsProcessed(state.iterations() * batchPackets);
    // kIsRate divides the packet total by the elapsed time, giving packets per second.
    state.counters["packets_per_s"] =
        benchmark::Counter(double(state.iterations() * batchPackets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_writePackets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_databaseSize(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh folder each iteration, so the file holds only this run's packets.
        QTemporaryDir folder;
        const QString path = folder.filePath("telemetry.sqlite");
        {
            HistoryDatabase database(path);
            database.open(true);
            HistoryStore store(database);
            std::mt19937 random(2);
            QString error;
            // 200 writes of 500 make 100 000 packets; offsetting the start by written * 1000 ms
            // keeps the 1 s spacing running on across batches.
            for (int written = 0; written < 100000; written += batchPackets)
                store.write(packets(batchPackets, 1700000000000 + written * 1000LL, 1000, random),
                            &error);
        }
        // Bytes divided by 1e6 give decimal megabytes.
        state.counters["MB_per_100k_packets"] = double(QFileInfo(path).size()) / 1e6;
    }
}
BENCHMARK(BM_databaseSize)->Iterations(1)->Unit(benchmark::kSecond);

// 100 000 TARN-1 solar packets: passes of ten packets 30 s apart, one an hour (a year and two
// months).
struct PassHistory
{
    QTemporaryDir folder;
    QString path = folder.filePath("telemetry.sqlite");

    PassHistory()
    {
        HistoryDatabase database(path);
        database.open(true);
        HistoryStore store(database);
        std::mt19937 random(3);
        QString error;
        // The first pass starts 10 000 hours before construction, so the last starts one hour
        // before it.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - 10000 * hourMs;
        // 200 writes of 50 passes each; every pass is 10 solar packets 30 s apart, so 10 000
        // passes make 100 000 packets, 500 per write.
        for (int pass = 0; pass < 10000; pass += 50) {
            HistoryBatch batch;
            for (int p = pass; p < pass + 50; ++p)
                batch += packets(10, start + p * hourMs, 30000, random, 1);
            store.write(batch, &error);
        }
    }
};

// The function-local static builds the history on the first call only; BM_openChart and
// BM_yearQuery share it, and the build runs before their timing loops.
PassHistory &passHistory()
{
    static PassHistory history;
    return history;
}

void BM_openChart(benchmark::State &state)
{
    const QString path = passHistory().path;
    for (auto _ : state) {
        HistoryChartWindow window(path, QStringLiteral("solar.front.inputVoltage"),
                                  QStringLiteral("tarn1"),
                                  QStringLiteral("Front solar panel: Input voltage"));
        window.show();
        // grab renders the shown window, so the timed work includes drawing the first frame.
        benchmark::DoNotOptimize(window.grab());
        if (window.points().size() != 100000)
            state.SkipWithError("the chart does not hold 100 000 values");
    }
}
BENCHMARK(BM_openChart)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_yearQuery(benchmark::State &state)
{
    const QString path = passHistory().path;
    // 8760 hours is 365 days.
    const qint64 yearAgo = QDateTime::currentMSecsSinceEpoch() - 8760 * hourMs;
    for (auto _ : state) {
        HistoryDatabase database(path);
        database.open(false);
        const HistoryReader reader(database);
        QString error;
        const double before = residentKiB();
        qint64 streamed = 0;
        double streamingPeak = before;
        reader.forEachPoint(
            QStringLiteral("solar.front.temperature"), {QString(), yearAgo, std::nullopt},
            [&](qint64, double) {
                // Resident memory is read at every 10 000th value, not at each one, while no value
                // is kept.
                if (++streamed % 10000 == 0)
                    streamingPeak = std::max(streamingPeak, residentKiB());
            },
            &error);
        // The second pass keeps every value in a vector, as a chart would.
        QVector<HistoryPoint> held;
        reader.forEachPoint(
            QStringLiteral("solar.front.temperature"), {QString(), yearAgo, std::nullopt},
            [&](qint64 time, double value) {
                held.append({time, value});
            },
            &error);
        state.counters["values"] = double(streamed);
        // The growth is in KiB; dividing by 1024 gives MiB.
        state.counters["streamed_MiB"] = (streamingPeak - before) / 1024;
        // Read while held still lives, so this counts the vector's memory on top of what streaming
        // left behind.
        state.counters["held_MiB"] = (residentKiB() - before) / 1024;
    }
}
BENCHMARK(BM_yearQuery)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A QApplication, since the chart window needs widgets.
    return runQuietBenchmarks<QApplication>(argc, argv);
}
