#pragma once
// Reading a sound-card recording from a WAV file: 16-bit PCM, one channel, 44100 Hz, which is
// what the sound-card receiver captures. Any other layout is refused with a reason rather than
// converted. Chunks other than "fmt " and "data" are skipped (odd-sized ones with their pad byte).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Fills samples from the bytes of a WAV file. False with *error set (a short reason, for
// example "not a RIFF/WAVE file") when the file is not 16-bit PCM mono at 44100 Hz or its data
// chunk is missing or cut short.
bool readSoundCardWav(const QByteArray &file, std::vector<std::int16_t> *samples, QString *error);
