// The short format: one Reed-Solomon codeword behind an 80-symbol synchronisation field.

#include "ao40.h"

#include "ao40_layout.h"
#include "ao40_viterbi.h"
#include "ccsds_scrambler.h"

#include <cstring>

void ao40short_decode(const uint8_t symbols[AO40SHORT_SYMBOLS],
                      uint8_t data[AO40SHORT_DATA_BYTES], int8_t errors[AO40SHORT_CODEWORDS])
{
    // Interleaver positions 0..79 carry synchronisation, so code symbol 0 is position 80, at
    // channel bit 51 * (80 % 52) + 80 / 52 = 1429.
    uint8_t code[AO40SHORT_CODE_SYMBOLS];
    for (int i = 0; i < AO40SHORT_CODE_SYMBOLS; i++)
        code[i] = symbols[ao40short_channel_index(AO40SHORT_SYNC_SYMBOLS + i)];

    uint8_t codeword[AO40SHORT_SCRAMBLED_BYTES];
    ao40_viterbi_decode(code, AO40SHORT_CODED_BITS, codeword, "ao40short_create_viterbi failed");
    ccsds_scramble(codeword, AO40SHORT_SCRAMBLED_BYTES);

    // The whole 160-byte codeword is corrected in place, and its first 128 bytes become the data.
    errors[0] = static_cast<int8_t>(rs_ccsds_decode(codeword));
    std::memcpy(data, codeword, AO40SHORT_DATA_BYTES);
}
