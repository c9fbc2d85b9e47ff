#pragma once
// Test-only encoder of the two AO-40 formats, built from their definitions so that the decoders
// can be checked against it and the test transmitter can send them. The ground station itself
// never encodes: only tests, benchmarks and the test transmitter link this.
//
// Channel bits are values 0 or 1, one per byte, in transmission order.

#include "ao40_layout.h"

#include <cstdint>
#include <vector>

using Ao40Codeword = std::vector<uint8_t>; // RS_CCSDS_CODEWORD_BYTES bytes

// Systematic CCSDS Reed-Solomon parity of data[length] (length <= 223; the code is shortened by
// the missing leading bytes), written to parity[32].
void rs_ccsds_encode(const uint8_t *data, int length, uint8_t parity[RS_CCSDS_PARITY_BYTES]);

// Rate 1/2, K = 7 encoding of bytes (most significant bit first) followed by 6 zero tail bits:
// 2 x (8 x size + 6) symbols.
std::vector<uint8_t> conv27_encode(const std::vector<uint8_t> &bytes);

// Long format: data[256] -> codewords A (even data bytes) and B (odd data bytes) with parity.
std::vector<Ao40Codeword> ao40_codewords(const std::vector<uint8_t> &data);
// Codewords A and B -> 5200 channel bits; sync[65] fills column 0.
std::vector<uint8_t> ao40_channel_bits(const std::vector<Ao40Codeword> &codewords,
                                       const std::vector<uint8_t> &sync);

// Short format: data[128] -> one codeword; codeword -> 2664 channel bits with sync[80] in front
// and 12 zero padding bits at the end.
std::vector<Ao40Codeword> ao40short_codewords(const std::vector<uint8_t> &data);
std::vector<uint8_t> ao40short_channel_bits(const std::vector<Ao40Codeword> &codewords,
                                            const std::vector<uint8_t> &sync);

// Hard symbols as the packet decoder supplies them: 0 -> 0, 1 -> 255.
std::vector<uint8_t> symbols_from_bits(const std::vector<uint8_t> &bits);
