#pragma once

#include "softsymbols.h"

#include <QByteArray>

#include <optional>

// Removes the forward error correction of a coded mode (1..7) from a received frame of that
// mode's coded length: AO-40 short and long frames, repeat-accumulate frames of five sizes.
// Empty when the decoder reports failure (an uncorrectable AO-40 codeword, an RA frame of a size
// the code does not have).
std::optional<QByteArray> decodeFecFrame(int mode, const QByteArray &frame);

// The same from the soft-decision receiver's symbols (one per bit of the coded length): the AO-40
// decoders take them as they are, the repeat-accumulate decoder as log-likelihood ratios. Empty
// also when a repeat-accumulate word does not satisfy the code's parity checks: the soft receiver
// starts frames on sync words with wrong bits, and only the code can tell a frame from noise.
std::optional<QByteArray> decodeSoftFecFrame(int mode, const SoftSymbols &soft);
