#pragma once
// Reed-Solomon decoder for the CCSDS (255,223) code in conventional representation, shortened to
// 160-byte codewords (128 data bytes + 32 parity bytes, 95 virtual leading zero bytes).
// Field: gf256.h. Generator roots: gamma^(112 + k), k = 0..31, with gamma = alpha^11.

#include <cstdint>

constexpr int RS_CCSDS_PARITY_BYTES = 32;
constexpr int RS_CCSDS_MAX_ERRORS = RS_CCSDS_PARITY_BYTES / 2;
constexpr int RS_CCSDS_FULL_LENGTH = 255;
constexpr int RS_CCSDS_CODEWORD_BYTES = 160;
constexpr int RS_CCSDS_DATA_BYTES = RS_CCSDS_CODEWORD_BYTES - RS_CCSDS_PARITY_BYTES;
constexpr int RS_CCSDS_PADDING = RS_CCSDS_FULL_LENGTH - RS_CCSDS_CODEWORD_BYTES;
constexpr int RS_CCSDS_FIRST_ROOT = 112;
constexpr int RS_CCSDS_ROOT_STEP = 11; // gamma = alpha^11

// Exponent of alpha for generator root k (0..31).
constexpr int rs_ccsds_root_exponent(int k)
{
    return ((RS_CCSDS_FIRST_ROOT + k) * RS_CCSDS_ROOT_STEP) % 255;
}

// Corrects codeword[160] in place (data first, parity last) and returns the number of byte errors
// corrected (0..16). Returns -1 and leaves the bytes untouched when the word is uncorrectable,
// which includes an error locator with a root in the virtual padding: a word whose nearest codeword
// is not a shortened one cannot have been sent. Beyond 16 errors a wrong correction can still be
// reported as a count; the code cannot detect that.
int rs_ccsds_decode(uint8_t codeword[RS_CCSDS_CODEWORD_BYTES]);
