// A whole pass: the test transmitter sends transmissions every few seconds through a pass of
// MINUTES minutes over the zenith (a circular orbit 500 km high), each a sync frame followed by
// a burst of packets (AO-40 short frames at 1250 bit/s, and on the SDR also RA128 frames at
// 12500 bit/s), at an Eb/N0 that follows the distance to the satellite: PEAK_DB at the zenith at
// 1250 bit/s, about 14 dB less at the horizon, and 10 dB less at 12500 bit/s (the same signal
// power). The recordings (I/Q for the SDR, sound for the sound card) go through
// `tarngnd-cli demod` with each receiver, as the program receives; counted are the packets that
// reach the table with the bytes sent, by elevation.
//
// Usage: fsk_pass [MINUTES=10] [PEAK_DB=15] [FOLDER=a temporary folder]

#include "downlinkframes.h"
#include "fsktransmitter.h"
#include "txfiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double earthRadiusKm = 6371.0;
constexpr double altitudeKm = 500.0;
constexpr double pi = 3.14159265358979323846;

// Elevation (degrees) and distance (km) of a satellite passing over the zenith, fraction 0..1
// of the way from horizon to horizon.
void geometry(double fraction, double *elevationDeg, double *rangeKm)
{
    const double r = earthRadiusKm + altitudeKm;
    const double horizonAngle = std::acos(earthRadiusKm / r); // from the Earth's centre
    const double angle = horizonAngle * (2.0 * fraction - 1.0);
    const double x = r * std::sin(angle), z = r * std::cos(angle) - earthRadiusKm;
    *rangeKm = std::hypot(x, z);
    *elevationDeg = std::atan2(z, std::fabs(x)) * 180.0 / pi;
}

struct Transmission
{
    double startSeconds;
    double elevationDeg;
    int rate;
    std::vector<QString> packets; // upper-case hex of each packet sent
};

QString hexOf(const std::vector<uint8_t> &bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()))
            .toHex()
            .toUpper());
}

// Renders the pass into path (cu8 for the SDR, WAV for the sound card); the transmissions sent.
std::vector<Transmission> renderPass(bool soundCard, double minutes, double peakDb,
                                     const std::string &path)
{
    std::vector<Transmission> sent;
    std::ofstream iqFile;
    std::vector<int16_t> sound;
    if (!soundCard)
        iqFile.open(path, std::ios::binary);
    std::mt19937 rng(soundCard ? 2 : 1);
    const double seconds = minutes * 60.0;
    double t = 0.0;
    int index = 0;
    while (t < seconds) {
        double elevation = 0.0, range = 0.0;
        geometry(t / seconds, &elevation, &range);
        const double zenithDb = peakDb;
        const double ebN0At1250 = zenithDb - 20.0 * std::log10(range / altitudeKm);
        const bool fast = !soundCard && index % 2 == 1;
        const int rate = fast ? 12500 : 1250;
        const int count = fast ? 4 : 3;
        Transmission tx{t, elevation, rate, {}};
        std::vector<TxPacket> packets;
        for (int i = 0; i < count; i++) {
            std::vector<uint8_t> packet(128);
            for (uint8_t &b : packet)
                b = static_cast<uint8_t>(rng());
            packet[0] = 3; // TARN-1 telemetry
            tx.packets.push_back(hexOf(packet));
            packets.push_back({txModeByName(fast ? "ra128" : "ao40short"), rate, packet, i == 0});
        }
        TxSettings settings;
        settings.output = soundCard ? TxOutput::Audio : TxOutput::Iq;
        settings.ebN0Db = ebN0At1250 - 10.0 * std::log10(rate / 1250.0);
        settings.seed = rng();
        settings.leadSeconds = 2.0;
        // The receivers take a new rate and length at their next buffer or one-second block.
        settings.syncGapSeconds = soundCard ? 1.1 : 0.6;
        settings.packetGapSeconds = 0.1;
        settings.trailSeconds = 0.0;
        std::string error;
        const TxPlan plan = txPlan(packets, settings, &error);
        const TxSignal signal = txRender(plan, settings);
        if (soundCard) {
            const std::vector<int16_t> samples = txAudioSamples(signal);
            sound.insert(sound.end(), samples.begin(), samples.end());
        } else {
            const std::vector<uint8_t> iq = txIqU8Samples(signal);
            iqFile.write(reinterpret_cast<const char *>(iq.data()), std::streamsize(iq.size()));
        }
        t += plan.durationSeconds;
        sent.push_back(tx);
        index++;
    }
    if (soundCard) {
        std::string error;
        txWriteWav(path, sound, &error);
    }
    return sent;
}

// The decoded packets of every row that `demod` prints.
QSet<QString> receivedPackets(const QString &recording, bool soundCard, const QString &receiver,
                              const QString &workDir, QString *summary)
{
    QProcess process;
    process.start(QStringLiteral(TARN_CLI),
                  {QStringLiteral("demod"),
                   soundCard ? QStringLiteral("--wav") : QStringLiteral("--iq"), recording,
                   QStringLiteral("--receiver"), receiver, QStringLiteral("--satellite"),
                   QStringLiteral("tarn1"), QStringLiteral("--workdir"), workDir});
    process.waitForFinished(-1);
    QSet<QString> packets;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        if (!row.isEmpty() && !row.value("type").toString().contains(QLatin1String("Sync")))
            packets << row.value("decoded").toString();
    }
    *summary = QString::fromUtf8(process.readAllStandardError()).trimmed().split('\n').last();
    return packets;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double peakDb = argc > 2 ? std::atof(argv[2]) : 15.0;
    QTemporaryDir temporary;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path();
    std::printf("A %.0f-minute pass over the zenith, Eb/N0 at 1250 bit/s %.1f dB at the horizon "
                "to %.1f dB at the zenith (10 dB less at 12500 bit/s)\n\n",
                minutes, peakDb - 20.0 * std::log10(2574.0 / altitudeKm), peakDb);
    for (const bool soundCard : {false, true}) {
        const QString recording =
            folder + (soundCard ? QStringLiteral("/pass.wav") : QStringLiteral("/pass.cu8"));
        const std::vector<Transmission> sent =
            renderPass(soundCard, minutes, peakDb, recording.toStdString());
        QString summaries[2];
        const QSet<QString> received[2] = {
            receivedPackets(recording, soundCard, QStringLiteral("standard"), folder,
                            &summaries[0]),
            receivedPackets(recording, soundCard, QStringLiteral("soft"), folder, &summaries[1])};
        std::printf("%s:\n\n| elevation | Eb/N0 at 1250 bit/s | 1250 bit/s: sent | standard | "
                    "soft decision | 12500 bit/s: sent | standard | soft decision |\n"
                    "|---|---|---|---|---|---|---|---|\n",
                    soundCard ? "Sound card (AO40Short at 1250 bit/s)"
                              : "SDR (AO40Short at 1250 bit/s and RA128 at 12500 bit/s)");
        const double bands[] = {0, 5, 10, 15, 20, 30, 45, 60, 91};
        int totals[6] = {0, 0, 0, 0, 0, 0};
        for (size_t b = 0; b + 1 < std::size(bands); b++) {
            int counts[6] = {0, 0, 0, 0, 0, 0};
            for (const Transmission &tx : sent) {
                if (tx.elevationDeg < bands[b] || tx.elevationDeg >= bands[b + 1])
                    continue;
                int *c = counts + (tx.rate == 1250 ? 0 : 3);
                for (const QString &packet : tx.packets) {
                    c[0]++;
                    c[1] += received[0].contains(packet);
                    c[2] += received[1].contains(packet);
                }
            }
            double low = 0.0, high = 0.0, range = 0.0;
            const double top = std::min(bands[b + 1], 90.0);
            // The Eb/N0 at the band's edges (the elevation grows with the fraction of the pass).
            for (double fraction = 0.0; fraction <= 0.5; fraction += 0.0005) {
                double elevation = 0.0;
                geometry(fraction, &elevation, &range);
                const double db = peakDb - 20.0 * std::log10(range / altitudeKm);
                if (elevation <= bands[b])
                    low = db;
                if (elevation <= top)
                    high = db;
            }
            std::printf("| %.0f-%.0f° | %.1f-%.1f dB | %d | %d | %d | %d | %d | %d |\n", bands[b],
                        top, low, high, counts[0], counts[1], counts[2], counts[3], counts[4],
                        counts[5]);
            for (int i = 0; i < 6; i++)
                totals[i] += counts[i];
        }
        QSet<QString> all;
        for (const Transmission &tx : sent)
            for (const QString &packet : tx.packets)
                all << packet;
        std::printf("| all | | %d | %d | %d | %d | %d | %d |\n\nRows of packets never sent: "
                    "standard %d, soft %d\nstandard: %s\nsoft: %s\n\n",
                    totals[0], totals[1], totals[2], totals[3], totals[4], totals[5],
                    int((received[0] - all).size()), int((received[1] - all).size()),
                    qPrintable(summaries[0]), qPrintable(summaries[1]));
        std::fflush(stdout);
    }
    return 0;
}
