/*
 * Reads a recording at an output rate, passing frames straight through when the rates match.
 * Otherwise input is pulled in blocks of about a tenth of a second, resampled into a pending
 * buffer and handed out until that is drained. Once the reader returns nothing, the resampler is
 * flushed and the recording ends.
 */
#include "resampledrecording.h"

#include <algorithm>
#include <cmath>

ResampledRecording::ResampledRecording(std::unique_ptr<SampleReader> reader,
                                       const RecordingInfo &info, double outputRate)
    : m_reader(std::move(reader)), m_channels(info.complex ? 2 : 1),
      // About a tenth of a second of the recording per read.
      m_blockFrames(std::max<qint64>(4096, std::llround(info.sampleRate / 10)))
{
    if (info.sampleRate != outputRate)
        m_resampler = std::make_unique<Resampler>(info.sampleRate, outputRate,
                                                  static_cast<unsigned>(m_channels));
}

qint64 ResampledRecording::read(float *out, qint64 frames)
{
    if (!m_resampler) {
        const qint64 got = m_reader->read(out, frames);
        m_recordingFrames += got;
        return got;
    }
    qint64 done = 0;
    while (done < frames) {
        // Frames still unread in the pending buffer, which interleaves the channels.
        const std::size_t available = (m_pending.size() - m_pendingAt) / size_t(m_channels);
        if (available > 0) {
            const std::size_t take = std::min(available, static_cast<std::size_t>(frames - done));
            std::copy_n(m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingAt),
                        take * size_t(m_channels), out + done * m_channels);
            m_pendingAt += take * size_t(m_channels);
            done += static_cast<qint64>(take);
            continue;
        }
        if (m_ended)
            break;
        m_pending.clear();
        m_pendingAt = 0;
        m_input.resize(static_cast<std::size_t>(m_blockFrames * m_channels));
        const qint64 got = m_reader->read(m_input.data(), m_blockFrames);
        m_recordingFrames += got;
        if (got > 0) {
            m_resampler->process(m_input.data(), static_cast<std::size_t>(got), &m_pending);
        } else {
            m_resampler->flush(&m_pending);
            m_ended = true;
        }
    }
    return done;
}
