#pragma once
// The packet decoder's entry to the repeat-accumulate code: one received frame in, data out.

#include <QByteArray>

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
