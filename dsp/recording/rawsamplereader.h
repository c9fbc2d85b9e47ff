#pragma once
// Samples stored one after the other without a header (or after one, from an offset), in one of
// the sample formats.

#include "sampleformat.h"
#include "samplereader.h"

#include <QFile>

#include <vector>

class RawSampleReader : public SampleReader
{
public:
    // file must be open; reading starts at its current position.
    RawSampleReader(std::unique_ptr<QFile> file, SampleFormat format);

    qint64 read(float *out, qint64 frames) override;

    // Frames from the current position to the end of the file.
    qint64 framesLeft() const;

private:
    std::unique_ptr<QFile> m_file;
    SampleFormat m_format;
    std::vector<char> m_bytes;
};
