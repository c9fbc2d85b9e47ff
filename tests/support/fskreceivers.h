#pragma once
// The two receive paths as the program runs them, without Qt: the RTL-SDR buffers of 131072
// samples and the sound card's blocks, with the packet decoder's reaction to a sync frame (new
// data rate and packet length) taking effect at the next buffer or block, as in the program.

#include "downlinkcheck.h"
#include "fskaudiofeeder.h"
#include "fskdemod.h"
#include "fskpacketgatherer.h"

#include <algorithm>
#include <memory>
#include <vector>

using DemodPtr = std::unique_ptr<FskDemod, decltype(&fskDemodFree)>;

class TestReceiver
{
public:
    std::vector<FskPacket> packets;
    FskPacketGatherer gatherer{70};

    // What the next buffer or block expects, as after a sync frame announcing it.
    void expect(int rate, int length)
    {
        m_nextRate = rate;
        m_nextLength = length;
    }

protected:
    // Takes the packets of one buffer; a sync frame sets what the next buffer expects.
    void take(std::vector<FskPacket> &found)
    {
        for (FskPacket &p : found) {
            int rate = 0, length = 0;
            if (readAnnouncement(p.bytes, &rate, &length)) {
                m_nextRate = rate;
                m_nextLength = length;
            }
            packets.push_back(std::move(p));
        }
        found.clear();
    }

    int m_nextRate = 1250;
    int m_nextLength = 70;
};

class SdrTestReceiver : public TestReceiver
{
public:
    static constexpr size_t BUFFER_BYTES = 262144;

    explicit SdrTestReceiver(int df = 0) : m_demod(fskDemodNewSdr(df, 1250), fskDemodFree) {}

    void receive(const std::vector<uint8_t> &iq)
    {
        std::vector<FskPacket> found;
        for (size_t offset = 0; offset < iq.size(); offset += BUFFER_BYTES) {
            if (m_nextRate != m_rate) {
                m_rate = m_nextRate;
                fskDemodSetDataRate(m_demod.get(), m_rate);
            }
            gatherer.setPacketLength(m_demod.get(), m_nextLength);
            gatherer.pushIq8(m_demod.get(), iq.data() + offset,
                             std::min(BUFFER_BYTES, iq.size() - offset), found);
            take(found);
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
    AudioTestReceiver() : m_demod(fskDemodNewAudio(), fskDemodFree) {}

    // Sound-card blocks of chunk samples; a length change reaches the demodulator between them.
    void receive(const std::vector<int16_t> &samples, size_t chunk = 4410)
    {
        std::vector<FskPacket> found;
        for (size_t offset = 0; offset < samples.size(); offset += chunk) {
            gatherer.setPacketLength(m_demod.get(), m_nextLength);
            m_feeder.push(m_demod.get(), gatherer, samples.data() + offset,
                          std::min(chunk, samples.size() - offset), found);
            take(found);
        }
    }

private:
    DemodPtr m_demod;
    FskAudioFeeder m_feeder;
};
