#pragma once
// Decoders of the two AO-40 downlink frame formats: de-interleaving (synchronisation symbols
// dropped unread), Viterbi decoding of the K = 7 convolutional code, de-scrambling with the CCSDS
// sequence and Reed-Solomon decoding.
//
// Input: one soft symbol per channel bit, in order, 0 = certainly 0 .. 255 = certainly 1.
// Output: the data bytes, written in any case (uncorrected where a codeword is uncorrectable), and
// per Reed-Solomon codeword the number of byte errors corrected (0..16) or -1 when uncorrectable.
// Decoding has failed when any count is -1.
//
// Each call allocates and frees its own Viterbi state; when that allocation fails the process
// prints "ao40_create_viterbi failed" (long) or "ao40short_create_viterbi failed" (short) on
// standard output and exits with status 1.

#include <cstdint>

// Long format: the published AO-40 frame, 650 bytes on the air, 256 data bytes.
constexpr int AO40_SYMBOLS = 5200;
constexpr int AO40_DATA_BYTES = 256;
constexpr int AO40_CODEWORDS = 2;

// Short format: 333 bytes on the air (the last 12 bits unused), 128 data bytes.
constexpr int AO40SHORT_SYMBOLS = 2664;
constexpr int AO40SHORT_DATA_BYTES = 128;
constexpr int AO40SHORT_CODEWORDS = 1;

void ao40_decode(const uint8_t symbols[AO40_SYMBOLS], uint8_t data[AO40_DATA_BYTES],
                 int8_t errors[AO40_CODEWORDS]);

void ao40short_decode(const uint8_t symbols[AO40SHORT_SYMBOLS],
                      uint8_t data[AO40SHORT_DATA_BYTES], int8_t errors[AO40SHORT_CODEWORDS]);
