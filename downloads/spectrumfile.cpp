/*
 * Reads the fixed header of a satellite spectrum file and prints a file as text. dumpSpectrumFile
 * relies on readSpectrumFileHeader to reject data shorter than the header. It then treats every
 * byte after the header as one amplitude, deriving each point's frequency from the start and step,
 * not from the stop frequency.
 */
#include "spectrumfile.h"

#include "bytereader.h"
#include "spectrumpoint.h"

bool readSpectrumFileHeader(const uint8_t *data, size_t size, SpectrumFileHeader *header)
{
    // The seven fields take 4+4+4+4+2+2+1 = 21 bytes, exactly spectrumFileHeaderBytes, so this one
    // check covers every read below.
    if (size < spectrumFileHeaderBytes)
        return false;
    ByteReader reader(data, size);
    header->timestamp = reader.u32();
    header->startFrequencyHz = reader.u32();
    header->stopFrequencyHz = reader.u32();
    header->stepSizeHz = reader.u32();
    header->uplinkSerial = reader.u16();
    header->measurementId = reader.u16();
    header->rbw = reader.u8();
    return true;
}

bool dumpSpectrumFile(const uint8_t *data, size_t size, std::ostream &out)
{
    SpectrumFileHeader header;
    if (!readSpectrumFileHeader(data, size, &header))
        return false;
    out << "time stamp: " << header.timestamp << '\n'
        << "start frequency: " << header.startFrequencyHz << '\n'
        << "stop frequency: " << header.stopFrequencyHz << '\n'
        << "step size: " << header.stepSizeHz << '\n'
        << "rbw: " << unsigned{header.rbw} << '\n'
        << "uplink serial: " << header.uplinkSerial << '\n'
        << "measurement id: " << header.measurementId << '\n';
    // With a 21-byte header and size 121 there are 100 points, k = 0..99; the stop frequency is
    // printed but never checked against them.
    const size_t count = size - spectrumFileHeaderBytes;
    for (size_t k = 0; k < count; ++k) {
        out << spectrumFrequencyHz(header.startFrequencyHz, header.stepSizeHz,
                                   static_cast<uint32_t>(k))
            << ": " << spectrumAmplitudeDbm(data[spectrumFileHeaderBytes + k]) << '\n';
    }
    return true;
}
