#pragma once
// Measurement series (file type 22) recorded on request. The file repeats the request's 18-byte
// header (the fields of bytes 1 to 18 of the measurement request command, little-endian), then
// holds the samples without framing: at each sampling instant, the selected values of every
// group that is due, in the order solar, PCU, MPU, OBC/COM.

#include <cstddef>
#include <cstdint>
#include <ostream>

constexpr size_t measurementHeaderBytes = 18;

// The readable dump: for each sampling instant, "========== Elapsed time: " with the milliseconds
// since the start, then one line per selected value. Stops at the first instant whose values
// would start at or past the end of the data (a value that runs past it reads as 0); a group that
// selects no value adds no instant. False, writing nothing, when data is shorter than the header.
bool dumpMeasurementFile(const uint8_t *data, size_t size, std::ostream &out);
