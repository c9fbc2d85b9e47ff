#pragma once
// A recording read at the rate a receiver takes: resampled when its own rate differs.

#include "resampler.h"
#include "samplereader.h"

#include <memory>
#include <vector>

class ResampledRecording
{
public:
    // An error() when the converter cannot be made.
    ResampledRecording(std::unique_ptr<SampleReader> reader, const RecordingInfo &info,
                       double outputRate);

    QString error() const { return m_resampler ? m_resampler->error() : QString(); }
    int channels() const { return m_channels; }

    // Fills out with up to frames frames at the output rate; fewer only at the end.
    qint64 read(float *out, qint64 frames);

    // Frames of the recording itself read so far.
    qint64 recordingFrames() const { return m_recordingFrames; }

private:
    std::unique_ptr<SampleReader> m_reader;
    std::unique_ptr<Resampler> m_resampler;
    int m_channels;
    qint64 m_blockFrames;
    std::vector<float> m_input;
    std::vector<float> m_pending; // output not yet handed on
    std::size_t m_pendingAt = 0;
    bool m_ended = false;
    qint64 m_recordingFrames = 0;
};
