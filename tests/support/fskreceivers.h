#pragma once
// The two receive paths as the program runs them, without Qt: the RTL-SDR buffers of 131072
// samples and the sound card's blocks, with the packet decoder's reaction to a sync frame (new
// data rate and packet length) taking effect at the next buffer or block, as in the program.
// Each runs the standard receiver (packets) or the soft-decision receiver (frames).

#include "downlinkcheck.h"
#include "fskaudiofeeder.h"
#include "fskdemod.h"
#include "fskpacketgatherer.h"
#include "softfskreceiver.h"

#include <algorithm>
#include <memory>
#include <vector>

using DemodPtr = std::unique_ptr<FskDemod, decltype(&fskDemodFree)>;

enum class TestReceiverKind { Standard, Soft };

class TestReceiver
{
public:
    std::vector<FskPacket> packets;   // standard receiver
    std::vector<SoftFskFrame> frames; // soft-decision receiver
    FskPacketGatherer gatherer{70};

    // What the next buffer or block expects, as after a sync frame announcing it.
    void expect(int rate, int length)
    {
        m_nextRate = rate;
        m_nextLength = length;
    }

protected:
    TestReceiver(TestReceiverKind kind, int sampleRate)
    {
        if (kind == TestReceiverKind::Soft)
            m_soft = std::make_unique<SoftFskReceiver>(sampleRate, 1250, 70);
    }

    // Takes the packets or frames of one buffer; a sync frame sets what the next buffer expects.
    template <class Packet> void take(std::vector<Packet> &found, std::vector<Packet> &into)
    {
        for (Packet &p : found) {
            int rate = 0, length = 0;
            if (readAnnouncement(p.bytes, &rate, &length)) {
                m_nextRate = rate;
                m_nextLength = length;
            }
            into.push_back(std::move(p));
        }
        found.clear();
    }

    // The settings of the next buffer or block; the standard receiver's rate is set by the caller.
    void settle(FskDemod *demod)
    {
        if (m_soft) {
            m_soft->setDataRate(m_nextRate);
            m_soft->setPacketLength(m_nextLength);
        } else {
            gatherer.setPacketLength(demod, m_nextLength);
        }
    }

    void pushSamples(FskDemod *demod, const FskComplex *samples, size_t count)
    {
        if (m_soft) {
            m_soft->pushSamples(demod, samples, count, m_foundFrames);
            take(m_foundFrames, frames);
        } else {
            gatherer.pushSamples(demod, samples, count, m_foundPackets);
            take(m_foundPackets, packets);
        }
    }

    int m_nextRate = 1250;
    int m_nextLength = 70;
    std::unique_ptr<SoftFskReceiver> m_soft;
    std::vector<FskPacket> m_foundPackets;
    std::vector<SoftFskFrame> m_foundFrames;
};

class SdrTestReceiver : public TestReceiver
{
public:
    static constexpr size_t BUFFER_BYTES = 262144;

    explicit SdrTestReceiver(int df = 0, TestReceiverKind kind = TestReceiverKind::Standard)
        : TestReceiver(kind, FSK_SDR_SAMPLE_RATE), m_demod(fskDemodNewSdr(df, 1250), fskDemodFree)
    {
    }

    void receive(const std::vector<uint8_t> &iq)
    {
        std::vector<FskComplex> samples;
        for (size_t offset = 0; offset < iq.size(); offset += BUFFER_BYTES) {
            if (m_nextRate != m_rate) {
                m_rate = m_nextRate;
                fskDemodSetDataRate(m_demod.get(), m_rate);
            }
            settle(m_demod.get());
            const size_t bytes = std::min(BUFFER_BYTES, iq.size() - offset);
            samples.resize(bytes / 2);
            for (size_t i = 0; i < samples.size(); i++)
                samples[i] = {static_cast<float>(iq[offset + 2 * i]) - 128.0f,
                              static_cast<float>(iq[offset + 2 * i + 1]) - 128.0f};
            pushSamples(m_demod.get(), samples.data(), samples.size());
        }
    }

    FskDemod *demod() { return m_demod.get(); }

private:
    DemodPtr m_demod;
    int m_rate = 1250;
};

class AudioTestReceiver : public TestReceiver
{
public:
    explicit AudioTestReceiver(TestReceiverKind kind = TestReceiverKind::Standard)
        : TestReceiver(kind, FSK_AUDIO_SAMPLE_RATE), m_demod(fskDemodNewAudio(), fskDemodFree)
    {
    }

    // Sound-card blocks of chunk samples; a length change reaches the demodulator between them.
    void receive(const std::vector<int16_t> &samples, size_t chunk = 4410)
    {
        for (size_t offset = 0; offset < samples.size(); offset += chunk) {
            settle(m_demod.get());
            m_feeder.push(samples.data() + offset, std::min(chunk, samples.size() - offset),
                          [this](const FskComplex *block, size_t count) {
                              pushSamples(m_demod.get(), block, count);
                          });
        }
    }

private:
    DemodPtr m_demod;
    FskAudioFeeder m_feeder;
};
