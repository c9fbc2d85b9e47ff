#pragma once
// Writing the transmitter's recordings: a WAV file (16-bit PCM mono, 44100 Hz) and raw IQ files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False with *error set when the file cannot be written completely.
bool txWriteWav(const std::string &path, const std::vector<int16_t> &samples, std::string *error);
bool txWriteRaw(const std::string &path, const void *data, size_t bytes, std::string *error);
