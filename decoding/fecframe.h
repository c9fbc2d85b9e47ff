#pragma once

#include <QByteArray>

#include <optional>

// Removes the forward error correction of a coded mode (1..7) from a received frame of that
// mode's coded length: AO-40 short and long frames, repeat-accumulate frames of five sizes.
// Empty when the decoder reports failure (an uncorrectable AO-40 codeword, an RA frame of a size
// the code does not have).
std::optional<QByteArray> decodeFecFrame(int mode, const QByteArray &frame);
