#pragma once

#include "decoderframes.h"
#include "packetdecoder.h"
#include "transmissionmode.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

// A packet decoder in the test's thread writing into a temporary folder, with its table rows and
// upload entries recorded, and the signals that steer the receivers and the sync timeout recorded
// in the order they come ("stop", "start 8824", "rate 1250", "length 70", "commands 500 650 9500",
// "timeout").
struct DecoderFixture
{
    QTemporaryDir folder;
    PacketDecoder decoder{folder.path() + QLatin1Char('/'), QStringLiteral("packets.txt"),
                          folder.path() + QLatin1Char('/')};
    QSignalSpy rows{&decoder, &PacketDecoder::newPacket};
    QSignalSpy uploads{&decoder, &PacketDecoder::newPacketMinimal};
    QStringList steering;

    DecoderFixture()
    {
        QObject::connect(&decoder, &PacketDecoder::stopSyncTimeoutTimer,
                         [this] { steering << QStringLiteral("stop"); });
        QObject::connect(&decoder, &PacketDecoder::startSyncTimeoutTimer,
                         [this](int ms) { steering << QStringLiteral("start %1").arg(ms); });
        QObject::connect(&decoder, &PacketDecoder::newDataRate,
                         [this](uint bps) { steering << QStringLiteral("rate %1").arg(bps); });
        QObject::connect(&decoder, &PacketDecoder::newPacketLength, [this](uint bytes) {
            steering << QStringLiteral("length %1").arg(bytes);
        });
        QObject::connect(
            &decoder, &PacketDecoder::sendCommands,
            [this](unsigned long delay, uint interval, unsigned long stopAfter) {
                steering
                    << QStringLiteral("commands %1 %2 %3").arg(delay).arg(interval).arg(stopAfter);
            });
        QObject::connect(&decoder, &PacketDecoder::timeOutSpectrumReception,
                         [this] { steering << QStringLiteral("timeout"); });
    }

    void receive(const QByteArray &frame, const QString &source = QStringLiteral("SDR 1250 BPS"),
                 int rssi = 0)
    {
        decoder.decodablePacketReceivedWithRssi(receivedAt(), source, DownlinkFrames::hex(frame),
                                                rssi);
    }

    // A decoded packet of 128 or more bytes as a receiver hands it over: a sync frame announcing
    // RA coding at 12500 bit/s, then the packet's coded frame. The steering is recorded from the
    // coded frame on; returns the time-out that its mode starts ("start N").
    QString receiveLive(const QByteArray &packet)
    {
        const QByteArray frame = DownlinkFrames::raFrame(packet);
        const int mode = TransmissionMode::modeForCodedLength(frame.size());
        receive(DownlinkFrames::syncFrame(liveRateCode, mode));
        steering.clear();
        receive(frame);
        return QStringLiteral("start %1").arg(TransmissionMode::syncTimeoutMs(mode, liveRateBps));
    }

    static constexpr int liveRateCode = 4;
    static constexpr unsigned liveRateBps = 12500;

    static QDateTime receivedAt() { return QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC); }

    QString packetsFilePath(const QString &prefix = QStringLiteral("startup")) const
    {
        return folder.filePath(prefix + QStringLiteral("_packets.txt"));
    }

    // Column of every row so far: 0 timestamp, 1 source, 2 type, 3 encoding, 4 auth,
    // 5 satellite, 6 decoded, 7 readable, 8 record, 9 rssi.
    QStringList column(int index) const
    {
        QStringList values;
        for (const QList<QVariant> &row : rows)
            values << row.at(index).toString();
        return values;
    }
};
