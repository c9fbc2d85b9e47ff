#pragma once
// Iterative min-sum decoder of the repeat-accumulate code configured by ra_config().
//
// Values are log-likelihood ratios in single precision: positive means bit 0, negative bit 1.
// The working arrays live in static storage sized for the largest code: not reentrant.

#include <cstdint>

// Decodes one codeword: llr[n * 16] (bit j of word i at 16 i + j) -> out[k] data words, after
// `iterations` passes over the four sections. There is no failure: the code carries no check, the
// result is whatever the signs say at the end.
void ra_decode(const float *llr, uint16_t *out, int iterations);

// One forward-backward pass over the section started by ra_lfsr_init(): channel points at its
// first code word, group_size is 1 for section 0 and 3 for the others, damp halves the old data
// values before adding the new messages (every iteration but the first).
void ra_decode_section(const float *channel, int group_size, bool damp);

// After ra_decode(llr, out, ...): the number of code bits whose decision disagrees with the word
// that the decoded data out give through the accumulators. A code bit is decided by its channel
// value and what its accumulator says of it from both sides, the data being taken at the values
// the decoder ended with; 0 means that the decoded data and code bits satisfy every accumulator
// (parity) equation of the code.
int ra_unsatisfied_code_bits(const float *llr, const uint16_t *out);
