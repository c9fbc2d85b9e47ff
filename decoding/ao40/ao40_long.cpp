// The long format: two Reed-Solomon codewords, byte-interleaved.

#include "ao40.h"

#include "ao40_layout.h"
#include "ao40_viterbi.h"
#include "ccsds_scrambler.h"

void ao40_decode(const uint8_t symbols[AO40_SYMBOLS], uint8_t data[AO40_DATA_BYTES],
                 int8_t errors[AO40_CODEWORDS])
{
    // Gathers the 5132 code symbols from the 5200 channel bits. Column 0 and the last three cells
    // of column 79 are never read.
    uint8_t code[AO40_CODE_SYMBOLS];
    for (int i = 0; i < AO40_CODE_SYMBOLS; i++)
        code[i] = symbols[ao40_channel_index(i)];

    uint8_t scrambled[AO40_SCRAMBLED_BYTES];
    ao40_viterbi_decode(code, AO40_CODED_BITS, scrambled, "ao40_create_viterbi failed");
    // De-scrambling comes after Viterbi decoding and before Reed-Solomon decoding, because the
    // scrambler was applied over the codewords.
    ccsds_scramble(scrambled, AO40_SCRAMBLED_BYTES);

    uint8_t codeword[AO40_CODEWORDS][RS_CCSDS_CODEWORD_BYTES];
    // The two codewords alternate byte by byte: scrambled byte 5 becomes byte 2 of codeword 1.
    for (int j = 0; j < AO40_SCRAMBLED_BYTES; j++)
        codeword[j % AO40_CODEWORDS][j / AO40_CODEWORDS] = scrambled[j];
    for (int c = 0; c < AO40_CODEWORDS; c++)
        errors[c] = static_cast<int8_t>(rs_ccsds_decode(codeword[c]));
    // The same alternation takes positions 0..127 of each codeword; positions 128..159 are never
    // copied.
    for (int i = 0; i < AO40_DATA_BYTES; i++)
        data[i] = codeword[i % AO40_CODEWORDS][i / AO40_CODEWORDS];
}
