#pragma once
// The packet decoder's entry to the repeat-accumulate code: one received frame in, data out.

#include <QByteArray>

#include <vector>

struct RaFrameResult
{
    bool failed;     // the frame size fits no configuration
    QByteArray data; // 2k bytes, each word low byte first; empty when failed
};

// Decodes a frame of 2n bytes (each word low byte first, bit j of a word its bit of value 2^j) with
// 20 iterations. k is the largest power of two not above size / 4, kept within 4..2048; when the
// size is not 2n for that k it logs the warning
// "mismatching packet size for racoder: expected: <2n> actual: <size>" and fails. A decoded frame
// is never marked failed: the code carries no check of its own. Not reentrant (ra_decoder_gen.h).
RaFrameResult ra_decode_frame(const QByteArray &frame);

// Decodes a frame of frameBytes bytes given as one log-likelihood ratio per bit in the decoder's
// order (bit j of word i at 16 i + j; positive means 0), with 20 iterations. Fails like
// ra_decode_frame for a size the code does not have, and also when the decoded word does not
// satisfy the code's parity checks (ra_unsatisfied_code_bits): then the data are still returned.
RaFrameResult ra_decode_checked_frame(int frameBytes, const std::vector<float> &llr);
