/*
 * Binds the block loop to a packet gatherer: each resampled one-second block is demodulated at
 * once and finished packets are appended to packets.
 */
#include "fskaudiofeeder.h"

FskAudioFeeder::FskAudioFeeder()
    : m_input(FSK_AUDIO_INPUT_RATE, FskComplex{0.0f, 0.0f}),
      m_output(FSK_AUDIO_SAMPLE_RATE, FskComplex{0.0f, 0.0f})
{
}

void FskAudioFeeder::push(FskDemod *demod, FskPacketGatherer &gatherer, const int16_t *samples,
                          size_t count, std::vector<FskPacket> &packets)
{
    push(samples, count, [&](const FskComplex *block, size_t blockSize) {
        gatherer.pushSamples(demod, block, blockSize, packets);
    });
}
