#pragma once
// A pass recorded by the test transmitter for the replay tests: one telemetry packet, coded at a
// data rate after its sync frame, 1500 Hz off with a slow Doppler drift, in noise.

#include "decoderframes.h"
#include "fsktransmitter.h"
#include "txfiles.h"

#include <QString>

struct IqPassRecording
{
    TxPlan plan;
    QByteArray packet = DownlinkFrames::packet(3, 128, 42);
    TxSignal signal;

    // trailSeconds: noise after the packet.
    explicit IqPassRecording(const char *mode = "ra128", int dataRate = 12500, double syncGap = 0.6,
                             const QByteArray &data = DownlinkFrames::packet(3, 128, 42),
                             double trailSeconds = 0.2)
        : packet(data)
    {
        TxSettings settings;
        settings.ebN0Db = 12;
        settings.offsetHz = 1500;
        settings.dopplerHzPerSecond = 5;
        settings.syncGapSeconds = syncGap;
        settings.trailSeconds = trailSeconds;
        std::string error;
        plan = txPlan({{txModeByName(mode), dataRate, DownlinkFrames::toVector(packet)}}, settings,
                      &error);
        signal = txRender(plan, settings);
    }

    // Writes the samples as cu8 or cf32.
    bool write(const QString &path, const QString &format) const
    {
        std::string error;
        if (format == QLatin1String("cf32")) {
            const std::vector<float> v = txIqF32Samples(signal);
            return txWriteRaw(path.toStdString(), v.data(), v.size() * sizeof(float), &error);
        }
        const std::vector<uint8_t> v = txIqU8Samples(signal);
        return txWriteRaw(path.toStdString(), v.data(), v.size(), &error);
    }

    // Seconds from the start of the recording to the end of the packet's last frame bit, the
    // moment its row is stamped with.
    double packetReceivedSeconds() const { return frameEndSeconds(plan.bursts[1]); }

    static double frameEndSeconds(const TxBurst &burst)
    {
        return burst.endSeconds() - double(TX_TAIL_BITS) / burst.dataRate;
    }
};
