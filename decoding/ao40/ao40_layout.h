#pragma once
// Geometry of the two AO-40 formats, shared by the decoders and the test encoder.

#include "ao40.h"
#include "rs_ccsds.h"
#include "viterbi27.h"

// Long: 65 rows x 80 columns sent row by row; column 0 is the synchronisation vector and the
// code symbols fill columns 1..79 column by column.
constexpr int AO40_ROWS = 65;
constexpr int AO40_COLUMNS = 80;
constexpr int AO40_SCRAMBLED_BYTES = AO40_CODEWORDS * RS_CCSDS_CODEWORD_BYTES; // 320
constexpr int AO40_CODED_BITS = 8 * AO40_SCRAMBLED_BYTES;                        // 2560
constexpr int AO40_CODE_SYMBOLS = 2 * (AO40_CODED_BITS + VITERBI27_TAIL_BITS);   // 5132

// Channel bit that carries code symbol i of the long format.
constexpr int ao40_channel_index(int i)
{
    return AO40_COLUMNS * (i % AO40_ROWS) + 1 + i / AO40_ROWS;
}

// Short: 52 rows x 51 columns sent row by row, filled column by column with 80 synchronisation
// symbols followed by the code symbols.
constexpr int AO40SHORT_ROWS = 52;
constexpr int AO40SHORT_COLUMNS = 51;
constexpr int AO40SHORT_SYNC_SYMBOLS = 80;
constexpr int AO40SHORT_SCRAMBLED_BYTES = RS_CCSDS_CODEWORD_BYTES;                       // 160
constexpr int AO40SHORT_CODED_BITS = 8 * AO40SHORT_SCRAMBLED_BYTES;                       // 1280
constexpr int AO40SHORT_CODE_SYMBOLS = 2 * (AO40SHORT_CODED_BITS + VITERBI27_TAIL_BITS);  // 2572

// Channel bit that carries interleaver position i (0..2651) of the short format.
constexpr int ao40short_channel_index(int i)
{
    return AO40SHORT_COLUMNS * (i % AO40SHORT_ROWS) + i / AO40SHORT_ROWS;
}
