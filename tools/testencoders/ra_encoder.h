#pragma once
// Test-only encoder of the repeat-accumulate code, as the satellite computes it. The ground
// station itself never encodes: only tests, benchmarks and the test transmitter link this.

#include <cstdint>
#include <vector>

// data: 2k bytes (k words, low byte first, 4 <= k <= 2048). Configures the code for k
// (ra_config) and returns the frame: 2n bytes, each word low byte first.
std::vector<uint8_t> ra_encode_frame(const std::vector<uint8_t> &data);
