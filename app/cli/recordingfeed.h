#pragma once
// A recording handed to a receiver block by block at the receiver's rate: as the dongle's
// unsigned 8-bit I/Q bytes for the SDR receiver, as 16-bit samples for the sound card's. While
// standard error is a terminal it shows how much has been played.

#include "resampledrecording.h"

#include <cstdint>
#include <vector>

class RecordingFeed
{
public:
    RecordingFeed(OpenedRecording recording, double receiverRate);

    // Empty unless the resampler could not be made.
    QString error() const { return m_stream.error(); }

    // Each fills its buffer with up to the count given; the count filled, 0 at the end.
    qint64 readDongleBytes(unsigned char *bytes, qint64 maxBytes);
    qint64 readSound(std::int16_t *samples, qint64 count);

    // Frames of the recording itself (at its own rate) played so far.
    qint64 recordingFrames() const { return m_stream.recordingFrames(); }

private:
    qint64 readFloats(qint64 frames);
    void showProgress();

    ResampledRecording m_stream;
    qint64 m_totalFrames;
    bool m_showProgress;
    int m_shownPercent = -1;
    std::vector<float> m_floats;
};
