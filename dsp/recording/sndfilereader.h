#pragma once
// Sound and I/Q files in the container formats libsndfile reads (WAV, RF64, W64, FLAC, Ogg, ...).
// A 2-channel WAV, RF64 or W64 file is I/Q baseband; anything else is sound, mixed to one channel.
// A WAV file whose data size is 0 or 0xFFFFFFFF (its writer never closed it) is read to the end
// of the file. The centre frequency and start time come from an "auxi" chunk when there is one.

#include "samplereader.h"

#include <QString>

// The recording in the file at path; no reader and *error set when libsndfile cannot read it.
OpenedRecording openSndfileRecording(const QString &path, QString *error);
