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

    // Samples waiting in the input block (0 .. 44099).
    int fill() const { return m_fill; }

private:
    std::vector<FskComplex> m_input;
    std::vector<FskComplex> m_output;
    int m_fill = 0;
};
