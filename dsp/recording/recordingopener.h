#pragma once
// Recognises a recording by its name and contents and opens it for reading:
// - SigMF: NAME.sigmf-meta with NAME.sigmf-data (either may be named);
// - headerless samples when a format is given (the rate given or from the file name);
// - gqrx's raw files (32-bit float I/Q, rate, frequency and start in the name);
// - anything libsndfile reads (sndfilereader.h).
// The centre frequency and start time come from the file's own metadata, else from its name.

#include "sampleformat.h"
#include "samplereader.h"

#include <optional>

struct RecordingHints
{
    std::optional<SampleFormat> format; // headerless samples in this format
    double sampleRate = 0;              // > 0: the recording's rate, whatever its header says
};

// The opened recording; no reader and *error set (a short reason) when it cannot be read or its
// rate or length cannot be a receiver's (recordingplausibility.h).
OpenedRecording openRecording(const QString &path, const RecordingHints &hints, QString *error);
