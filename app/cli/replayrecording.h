#pragma once
// A recording opened to be played through one of the program's receivers, as `demod` and
// `station --replay` play it: I/Q through the SDR receiver at 250000 samples/s, sound through the
// sound card's demodulator at 44100 Hz, resampled when recorded at another rate.

#include "recordingfeed.h"
#include "recordingopener.h"

#include <QDateTime>

#include <memory>

struct ReplayRecording
{
    RecordingInfo info;
    std::unique_ptr<RecordingFeed> feed;
    QDateTime start; // of the first sample, UTC

    bool iq() const { return info.complex; }
    // Samples a second as the receiver takes them.
    double receiverRate() const;
    // The recording's length in seconds; 0 when not known.
    double seconds() const;
};

// Opens path (hints as --format and --rate give them). The start is start when valid, else the
// recording's own, else the file's modification time less the recording's length. An error text
// when the recording cannot be played.
QString openReplayRecording(const QString &path, const RecordingHints &hints,
                            const QDateTime &start, ReplayRecording *replay);

// Says on standard error what the recording is, its rate and where its frequency and start time
// come from.
void describeReplayRecording(const ReplayRecording &replay);
