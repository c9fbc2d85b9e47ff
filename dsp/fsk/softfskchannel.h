#pragma once
// SoftFskChannel: the soft-decision receiver's detector for one data rate. A plain record with
// free functions, single precision, buffers from the C allocator.
//
// It takes complex samples already moved to 0 Hz (the FskDemod oscillator) and gives N times per
// bit (the "positions") the difference of the energies of the two tones over the last bit:
//   1. each bit's samples are integrated and dumped in N nearly equal parts (positions);
//   2. each position is turned to bring the upper tone (+R/2) and the lower tone (-R/2) to 0 Hz
//      (the turn follows the middle of its samples), and each tone is summed over the last N
//      positions, one bit;
//   3. the value is |upper sum|^2 - |lower sum|^2: positive for a 1 bit (upper tone), negative for
//      a 0 bit, zero mean in noise: the non-coherent detector of orthogonal two-tone FSK.
// The value's scale follows the signal's power; the receiver measures it per frame from known bits.
//
// An instance belongs to one thread. When a buffer cannot be allocated the process prints
// "COULD NOT ALLOCATE MEMORY FOR SOFT CHANNEL" on standard output and exits with status 1.

#include "fskdemod.h"

#include <cstdint>

constexpr int32_t SOFT_MAX_POSITIONS_PER_BIT = 8;

struct SoftFskChannel
{
    int32_t dataRate;        // bit/s
    int32_t samplesPerBit;   // sample rate / data rate
    int32_t positionsPerBit; // N: 8 from 32 samples per bit, 4 from 8, else one per sample
    int32_t dumpEnd[SOFT_MAX_POSITIONS_PER_BIT]; // sample within the bit that ends each position
    FskComplex turn[2 * SOFT_MAX_POSITIONS_PER_BIT]; // the upper tone's turn, over two bits
    FskComplex dumpSum;                              // of the inputs since the last position
    int32_t sampleInBit;
    int32_t positionInBits;                       // 0 .. 2N - 1
    FskComplex upper[SOFT_MAX_POSITIONS_PER_BIT]; // the last N positions, upper tone at 0 Hz
    FskComplex lower[SOFT_MAX_POSITIONS_PER_BIT]; // and lower tone at 0 Hz
    FskComplex upperSum; // running sums of upper and lower, summed afresh every few bits
    FskComplex lowerSum;
    int32_t untilResum;
    int64_t positions; // positions produced so far
};

// Null for a rate that leaves fewer than 2 samples per bit or does not divide sampleRate.
SoftFskChannel *softChannelNew(int32_t sampleRate, int32_t dataRate);
void softChannelFree(SoftFskChannel *channel);

// One input sample (at 0 Hz). True when *value holds the energy difference of a new position.
bool softChannelPush(SoftFskChannel *channel, FskComplex x, float *value);
