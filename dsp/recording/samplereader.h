#pragma once
// A recording opened for reading: what it is (recordinginfo.h) and its samples, read in blocks
// as floats, so that a recording of any length is never held whole.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct RecordingInfo
{
    bool complex = true;   // I/Q pairs for the SDR path; false: one real value, sound
    double sampleRate = 0; // frames per second
    qint64 frames = -1;    // -1: not known before the end
    QString layout;        // what was recognised, for the user ("SigMF ci16_le", "WAV, 2 channels")
    std::optional<double> centreFrequencyHz;
    QString frequencySource; // where the centre frequency came from
    QDateTime start;         // UTC of the first sample; invalid when the recording has none
    QString startSource;
    QStringList warnings; // said once when the recording is opened
};

class SampleReader
{
public:
    virtual ~SampleReader() = default;
    // Reads up to frames frames into out (interleaved I, Q for complex recordings): the count
    // read, 0 at the end. A read error ends the recording with a warning in the log.
    virtual qint64 read(float *out, qint64 frames) = 0;
};

struct OpenedRecording
{
    std::unique_ptr<SampleReader> reader;
    RecordingInfo info;
};
