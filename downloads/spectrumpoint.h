#pragma once
// One point of a spectrum measurement. The satellite's spectrum analyser reports one amplitude
// byte per frequency step, live in spectrum packets and later in spectrum files.

#include <cstdint>

struct SpectrumPoint
{
    uint32_t frequencyHz;
    int amplitudeDbm;
};

// Bits 7..1 of an amplitude byte hold dBm + 131, bit 0 is unused: -131 .. -4 dBm in 1 dB steps.
constexpr int spectrumAmplitudeDbm(uint8_t byte)
{
    return (byte >> 1) - 131;
}

// Point k lies at start + k x step, in the on-board unsigned 32-bit arithmetic (which wraps).
constexpr uint32_t spectrumFrequencyHz(uint32_t startHz, uint32_t stepHz, uint32_t k)
{
    return startHz + k * stepHz;
}
