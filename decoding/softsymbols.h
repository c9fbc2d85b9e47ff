#pragma once
// The soft values that the soft-decision receiver hands the packet decoder with each frame, beside
// its hard bytes: one symbol per channel bit in the order sent (each byte's most significant bit
// first), 0 = certainly 0 .. 255 = certainly 1, 128 and 127 undecided; and the log-likelihood
// ratio of one symbol step (a 1 bit positive), measured from the frame's signal and noise.

#include <QByteArray>
#include <QMetaType>

#include <cstdint>
#include <vector>

struct SoftSymbols
{
    QByteArray symbols;
    float llrPerStep = 0.0f;
};

Q_DECLARE_METATYPE(SoftSymbols)

inline SoftSymbols softSymbolsFrom(const std::vector<uint8_t> &symbols, float llrPerStep)
{
    SoftSymbols soft;
    soft.symbols = QByteArray(reinterpret_cast<const char *>(symbols.data()),
                              static_cast<int>(symbols.size()));
    soft.llrPerStep = llrPerStep;
    return soft;
}

// Registers SoftSymbols for queued connections (the receivers' threads to the decoder's).
void registerSoftSymbols();
