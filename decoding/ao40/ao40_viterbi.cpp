/*
 * Decodes one frame per call: it creates a Viterbi state sized for dataBits, feeds every symbol,
 * traces back into bytes, then frees the state.
 */
#include "ao40_viterbi.h"

#include "viterbi27.h"

#include <cstdio>
#include <cstdlib>

void ao40_viterbi_decode(const uint8_t *code, int dataBits, uint8_t *bytes,
                         const char *failureText)
{
    Viterbi27 *viterbi = viterbi27_create(dataBits);
    if (!viterbi) {
        std::printf("%s\n", failureText);
        std::exit(1);
    }
    viterbi27_update(viterbi, code);
    viterbi27_traceback(viterbi, bytes);
    viterbi27_free(viterbi);
}
