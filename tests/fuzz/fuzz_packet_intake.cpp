// Fuzz entry for the packet intake: what the receivers and the user hand the decoder. The first
// byte selects the satellite; the rest is cut into packets, each taken one of four ways (its
// first byte): as bytes a receiver turned into hexadecimal, as text a peer sent as the packet
// (anything, not only hexadecimal), as text the user typed, or as a decoded packet whose record
// is built and rendered as readable text directly.

#include "downlinkrecord.h"
#include "fuzzinput.h"
#include "packetdecoder.h"
#include "readabletext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <memory>

namespace {

class NoEffects final : public PacketTextEffects
{
public:
    void commandAcknowledged(quint16) override {}
    void spectrumPacketRendered(const t1obc::SpectrumPacket &) override {}
    void fileDownloadPacketRendered(const t1obc::FileDownloadPacket &) override {}
};

PacketDecoder &decoder()
{
    static const std::unique_ptr<PacketDecoder> instance = [] {
        for (const char *folder : {"logs", "downloads"})
            QDir().mkpath(fuzzPath(QLatin1String(folder)));
        return std::make_unique<PacketDecoder>(fuzzPath(QStringLiteral("logs/")),
                                               QStringLiteral("packets.txt"),
                                               fuzzPath(QStringLiteral("downloads/")));
    }();
    return *instance;
}

SatelliteChanger::Satellites satelliteOf(uint8_t byte)
{
    switch (byte % 4) {
    case 0:
        return SatelliteChanger::Satellites::TARN1;
    case 1:
        return SatelliteChanger::Satellites::TARNP;
    case 2:
        return SatelliteChanger::Satellites::HUX1;
    default:
        return SatelliteChanger::Satellites::UNSET;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    FuzzInput input(data, size);
    const SatelliteChanger::Satellites satellite = satelliteOf(input.byte());
    decoder().changeSatellite(satellite);
    const QDateTime timestamp = QDateTime::currentDateTimeUtc();
    while (!input.atEnd()) {
        const uint8_t way = input.byte();
        const QByteArray packet = input.chunk(4200);
        switch (way % 4) {
        case 0:
            decoder().decodablePacketReceivedWithRssi(
                timestamp, QStringLiteral("SDR 1250 BPS"),
                QString::fromLatin1(packet.toHex().toUpper()), way);
            break;
        case 1:
            decoder().decodablePacketReceivedWithRssi(timestamp, QStringLiteral("GNDConnection"),
                                                      QString::fromLatin1(packet), 0);
            break;
        case 2:
            decoder().manualPacketInput(QStringLiteral("MANUAL"), QString::fromLatin1(packet));
            break;
        default: {
            const DownlinkRecord record = downlinkRecord(packet, satellite);
            NoEffects effects;
            if (record.accepted && record.hasRecord())
                readableText(record.record, satellite, effects);
        }
        }
    }
    QCoreApplication::processEvents();
    return 0;
}
