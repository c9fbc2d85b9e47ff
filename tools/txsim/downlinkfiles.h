#pragma once
// What the satellite sends of a stored file and of a spectrum measurement, as decoded 256-byte
// downlink packets (txCodedFrame then codes them for the air): a file as file download packets
// (type 7) of 217 data bytes each, a live measurement as spectrum packets (type 5) of 224
// amplitude bytes each. Each packet ends in a 10-byte signature of its contents, so no two
// packets of a file or measurement look like repeats to a receiver.

#include <cstdint>
#include <string>
#include <vector>

constexpr int TX_DOWNLINK_PACKET_BYTES = 256;
constexpr int TX_FILE_FRAGMENT_BYTES = 217;
constexpr int TX_SPECTRUM_PART_BYTES = 224;

// File types as the satellite stores them.
constexpr int TX_FILE_TEXT = 1;
constexpr int TX_FILE_CUSTOM = 20;
constexpr int TX_FILE_SPECTRUM = 21;
constexpr int TX_FILE_MEASUREMENT = 22;
constexpr int TX_FILE_INFO_TABLE = 255;

struct TxFile
{
    std::string name; // at most 10 bytes are sent
    int type = TX_FILE_CUSTOM;
    uint32_t timestamp = 0; // seconds since 1970-01-01 00:00 UTC
    std::vector<uint8_t> bytes;
};

struct TxSpectrum
{
    uint32_t timestamp = 0;
    uint32_t startFrequencyHz = 0;
    uint32_t stepSizeHz = 0;
    uint8_t rbw = 0;
    uint16_t measurementId = 0;
    uint16_t uplinkSerial = 0;
    std::vector<uint8_t> amplitudes; // one byte per step: (dBm + 131) << 1
};

// The fragments of a file, index 0 first (an empty file is one empty fragment). Empty with
// *error set when the file needs more than 65535 fragments.
std::vector<std::vector<uint8_t>> txFileDownloadPackets(const TxFile &file, std::string *error);

// The parts of a live measurement, index 0 first. Empty with *error set when it has no points or
// needs more than 255 parts.
std::vector<std::vector<uint8_t>> txSpectrumPackets(const TxSpectrum &spectrum, std::string *error);

// The same measurement as a spectrum file: the 21-byte header (timestamp, start, stop and step
// frequency, uplink serial, measurement id, rbw; little-endian), then the amplitudes.
std::vector<uint8_t> txSpectrumFile(const TxSpectrum &spectrum);
