#include "fskaudiofeeder.h"

FskAudioFeeder::FskAudioFeeder()
    : m_input(FSK_AUDIO_INPUT_RATE, FskComplex{0.0f, 0.0f}),
      m_output(FSK_AUDIO_SAMPLE_RATE, FskComplex{0.0f, 0.0f})
{
}

void FskAudioFeeder::push(FskDemod *demod, FskPacketGatherer &gatherer, const int16_t *samples,
                          size_t count, std::vector<FskPacket> &packets)
{
    for (size_t i = 0; i < count; i++) {
        m_input[static_cast<size_t>(m_fill++)] = sampleFromInt16(samples[i]);
        if (m_fill < FSK_AUDIO_INPUT_RATE)
            continue;
        resampleAudioBlock(m_input.data(), m_output.data());
        gatherer.pushSamples(demod, m_output.data(), m_output.size(), packets);
        m_fill = 0;
    }
}
