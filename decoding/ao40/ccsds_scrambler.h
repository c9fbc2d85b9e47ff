#pragma once
// The CCSDS pseudo-random sequence that the AO-40 formats XOR over their Reed-Solomon codewords:
// bits s[0..7] = 1, s[n + 8] = s[n + 7] ^ s[n + 5] ^ s[n + 3] ^ s[n], packed most significant bit
// first.

#include <cstdint>

constexpr int CCSDS_SCRAMBLER_BYTES = 320; // the longest run any format uses

// The first CCSDS_SCRAMBLER_BYTES bytes of the sequence, built on first use.
const uint8_t *ccsds_scrambler_sequence();

// XORs bytes[0..length) with the first `length` bytes of the sequence (length <= 320). The same
// call scrambles and de-scrambles.
void ccsds_scramble(uint8_t *bytes, int length);
