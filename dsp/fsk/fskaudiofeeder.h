#pragma once
// FskAudioFeeder: the sound-card side of the front-end loop. 16-bit samples at 44100 Hz fill an
// input block of one second across any number of calls; each full block is resampled to
// 42500 Hz and demodulated through an FskPacketGatherer. A partial block waits for more samples.

#include "fskdemod.h"
#include "fskpacketgatherer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FskAudioFeeder
{
public:
    FskAudioFeeder();

    // Appends count samples; demodulates every block they complete, appending finished packets.
    void push(FskDemod *demod, FskPacketGatherer &gatherer, const int16_t *samples, size_t count,
              std::vector<FskPacket> &packets);

    // Appends count samples; hands every block they complete, resampled, to
    // sink(const FskComplex *samples, size_t count) (one second: 42500 samples).
    template <class Sink> void push(const int16_t *samples, size_t count, Sink &&sink)
    {
        for (size_t i = 0; i < count; i++) {
            m_input[static_cast<size_t>(m_fill++)] = sampleFromInt16(samples[i]);
            if (m_fill < FSK_AUDIO_INPUT_RATE)
                continue;
            resampleAudioBlock(m_input.data(), m_output.data());
            sink(static_cast<const FskComplex *>(m_output.data()), m_output.size());
            m_fill = 0;
        }
    }

    // Samples waiting in the input block (0 .. 44099).
    int fill() const { return m_fill; }

private:
    std::vector<FskComplex> m_input;
    std::vector<FskComplex> m_output;
    int m_fill = 0;
};
