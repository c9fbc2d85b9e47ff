#include "rawsamplereader.h"

#include <QDebug>

RawSampleReader::RawSampleReader(std::unique_ptr<QFile> file, SampleFormat format)
    : m_file(std::move(file)), m_format(format)
{
}

qint64 RawSampleReader::read(float *out, qint64 frames)
{
    const qint64 frameBytes = bytesPerFrame(m_format);
    m_bytes.resize(static_cast<size_t>(frames * frameBytes));
    qint64 got = 0;
    // A short read is not the end of a file that is still being written to: read until full.
    while (got < static_cast<qint64>(m_bytes.size())) {
        const qint64 n =
            m_file->read(m_bytes.data() + got, static_cast<qint64>(m_bytes.size()) - got);
        if (n < 0)
            qWarning() << "Recording" << m_file->fileName()
                       << "could not be read further:" << m_file->errorString();
        if (n <= 0)
            break;
        got += n;
    }
    // A frame cut by the end of the file is left out.
    const qint64 whole = got / frameBytes;
    valuesToFloats(m_format, m_bytes.data(),
                   static_cast<size_t>(whole * (isComplexFormat(m_format) ? 2 : 1)), out);
    return whole;
}

qint64 RawSampleReader::framesLeft() const
{
    return (m_file->size() - m_file->pos()) / bytesPerFrame(m_format);
}
