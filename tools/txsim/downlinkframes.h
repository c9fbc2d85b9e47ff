#pragma once
// What the satellite puts on the air, as bytes and bits: the 70-byte sync frame that announces
// data rate and mode, the coded frames of the AO-40 and repeat-accumulate modes, and the burst
// around a frame (alternating-bit preamble, sync word 0x2DD4, the frame, a short alternating tail).

#include <cstdint>
#include <string>
#include <vector>

struct TxModeInfo
{
    const char *name; // command-line name
    int mode;         // mode number announced by the sync frame; -1 for a raw frame
    int codedBytes;   // frame length on the air; 0 for raw (the packet as given)
    int dataBytes;    // packet length the encoder takes; 0 for raw
};

constexpr int TX_RAW_MODE = -1;
constexpr int TX_SYNC_FRAME_RATE = 1250; // bit/s
constexpr int TX_SYNC_FRAME_BYTES = 70;
constexpr int TX_TAIL_BITS = 16;

// The modes the transmitter can send: ao40short, ao40, ra128 .. ra2048, raw.
const std::vector<TxModeInfo> &txModes();
// The entry of a mode name or mode number; null when unknown.
const TxModeInfo *txModeByName(const std::string &name);
const TxModeInfo *txModeByNumber(int mode);

// The downlink data rates in the order of their 3-bit code (500 .. 125000 bit/s).
const std::vector<int> &txDataRates();

// The 70-byte sync frame announcing dataRate (one of txDataRates) and mode 0..7: the 64-byte
// prefix, then the 3 rate-code bits and the 3 mode-code bits, most significant first, each sent
// as a whole byte 0xFF (1) or 0x00 (0). Empty for a rate outside the table.
std::vector<uint8_t> txSyncFrame(int dataRate, int mode);

// The coded frame of a mode for a packet of exactly that mode's dataBytes (raw: the packet as
// given). Empty with *error set when the packet does not fit the mode.
std::vector<uint8_t> txCodedFrame(const TxModeInfo &mode, const std::vector<uint8_t> &packet,
                                  std::string *error);

// The bits of one burst, in order on the air: preambleBytes bytes 0xAA, the sync word 0x2DD4,
// the frame (most significant bit first) and TX_TAIL_BITS alternating bits. One bit per byte.
std::vector<uint8_t> txBurstBits(const std::vector<uint8_t> &frame, int preambleBytes);
