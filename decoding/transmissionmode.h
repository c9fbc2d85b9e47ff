#pragma once

#include <QString>

// The transmission modes that a sync frame announces (the numbers of t1obc::DownlinkEncoding, plus
// 0 for "the satellite listens"), the data rates of its rate code, and the time a receiver waits
// for the announced packet.
namespace TransmissionMode {

constexpr int receive = 0;
constexpr int firstCoded = 1; // AO40Short
constexpr int lastCoded = 7;  // RA2048
// What the receivers expect until the first sync frame: none decoded yet.
constexpr int invalidSync = 8;
constexpr unsigned syncFrameRateBps = 1250;
constexpr int syncFrameLength = 70;

// "Receive", "AO40Short", "AO40", "RA128" .. "RA2048", or "Invalid" for any other number.
QString encodingName(int mode);

// What a frame of length bytes is, by its length, with its rate: "TX Sync at 1250 bit/s",
// "RA128 at 12500 bit/s" ("Invalid" for a length no mode has); for labelling recordings.
QString frameLabel(int length, unsigned rateBps);

// Bytes on the air of a coded mode (1..7); 0 for the others.
int codedLength(int mode);

// The coded mode whose frames are length bytes long, or -1.
int modeForCodedLength(int length);

// The rate of a three-bit rate code (0..7): 500, 1250, 2500, 5000, 12500, 25000, 50000, 125000
// bit/s.
unsigned dataRateForCode(int code);

// How long the next packet may take: four times the duration of a frame of the mode (plus its
// 4-byte sync word) at the rate, but at least the 1049 ms an SDR receiver may take to hand it
// over, plus 200 ms; 200 ms for a mode outside 1..7.
int syncTimeoutMs(int mode, unsigned dataRateBps);

} // namespace TransmissionMode
