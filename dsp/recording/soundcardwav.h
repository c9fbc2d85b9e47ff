#pragma once
// The sound card's own recording layout: a WAV file of 16-bit PCM, one channel, 44100 Hz, which
// is what the sound-card receiver captures. Other layouts are refused with the reason rather
// than converted (the general reader converts any sound file).

#include <QString>

// Empty when the file at path has the sound card's layout; otherwise a short reason, for
// example "not a RIFF/WAVE file" or "needs 16-bit PCM, one channel, 44100 Hz; this file has
// 2 channels".
QString soundCardWavProblem(const QString &path);
