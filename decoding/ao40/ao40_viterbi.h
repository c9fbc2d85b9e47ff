#pragma once
// The convolutional stage of both AO-40 formats: one fresh Viterbi state per frame.

#include <cstdint>

// Decodes code[2 * (dataBits + 6)] into bytes[dataBits / 8]. When the state cannot be allocated
// it prints failureText and a line end on standard output and exits the process with status 1.
void ao40_viterbi_decode(const uint8_t *code, int dataBits, uint8_t *bytes,
                         const char *failureText);
