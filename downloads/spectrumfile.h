#pragma once
// Spectrum files (file type 21) as the satellite stores them: a 21-byte little-endian header,
// then one amplitude byte per frequency step.

#include <cstddef>
#include <cstdint>
#include <ostream>

struct SpectrumFileHeader
{
    uint32_t timestamp; // seconds since 1970-01-01 00:00 UTC
    uint32_t startFrequencyHz;
    uint32_t stopFrequencyHz;
    uint32_t stepSizeHz;
    uint16_t uplinkSerial; // of the request
    uint16_t measurementId;
    uint8_t rbw; // the analyser's resolution-bandwidth setting
};

constexpr size_t spectrumFileHeaderBytes = 21;

// False when data is shorter than the header.
bool readSpectrumFileHeader(const uint8_t *data, size_t size, SpectrumFileHeader *header);

// The readable dump: the header's seven values a line each ("time stamp: ", "start frequency: ",
// "stop frequency: ", "step size: ", "rbw: ", "uplink serial: ", "measurement id: "), then
// "frequency: amplitude" (Hz, dBm) for each measurement byte. False, writing nothing, when data is
// shorter than the header.
bool dumpSpectrumFile(const uint8_t *data, size_t size, std::ostream &out);
