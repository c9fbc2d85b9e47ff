/*
 * Turns the resampled recording's float frames into the integer samples each receiver takes. Each
 * read fills one shared float buffer through readFloats, then scales and clamps it into the
 * caller's buffer. Every read also updates a whole-percent progress line on standard error.
 */
#include "recordingfeed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

template <typename Sample>
Sample scaled(float value, float scale, float offset, float low, float high)
{
    // A NaN or infinite value becomes the offset, the zero level. Rounding comes before the clamp,
    // so with scale 128 and offset 128 a value of 0.5 gives 192, and 1.0 gives 256, clamped to
    // 255.
    const float level = std::isfinite(value) ? std::round(offset + scale * value) : offset;
    return static_cast<Sample>(std::clamp(level, low, high));
}

} // namespace

RecordingFeed::RecordingFeed(OpenedRecording recording, double receiverRate)
    : m_stream(std::move(recording.reader), recording.info, receiverRate),
      m_totalFrames(recording.info.frames), m_showProgress(isatty(fileno(stderr)) != 0)
{
}

qint64 RecordingFeed::readFloats(qint64 frames)
{
    // Sized to frames times channels, so one block of interleaved values fits.
    m_floats.resize(static_cast<size_t>(frames * m_stream.channels()));
    const qint64 got = m_stream.read(m_floats.data(), frames);
    showProgress();
    return got;
}

qint64 RecordingFeed::readDongleBytes(unsigned char *bytes, qint64 maxBytes)
{
    // The byte count is taken as two values a frame: maxBytes 1001 reads 500 frames and returns
    // 1000, and the odd last byte stays unfilled.
    const qint64 values = readFloats(maxBytes / 2) * 2;
    // 128 + 128 v: the dongle's unsigned bytes, full scale for full scale.
    for (qint64 i = 0; i < values; i++)
        bytes[i] = scaled<unsigned char>(m_floats[size_t(i)], 128.0f, 128.0f, 0.0f, 255.0f);
    return values;
}

qint64 RecordingFeed::readSound(std::int16_t *samples, qint64 count)
{
    // The count of frames read is also the count of samples written, one value a frame.
    const qint64 got = readFloats(count);
    for (qint64 i = 0; i < got; i++)
        samples[i] = scaled<std::int16_t>(m_floats[size_t(i)], 32768.0f, 0.0f, -32768.0f, 32767.0f);
    return got;
}

void RecordingFeed::showProgress()
{
    if (!m_showProgress || m_totalFrames <= 0)
        return;
    // Both counts are at the recording's own rate, so the ratio is a share, capped at 100: 1500 of
    // 6000 frames gives 25.
    const int percent =
        static_cast<int>(std::min<qint64>(100, 100 * m_stream.recordingFrames() / m_totalFrames));
    // Printed only when the whole percent changes; the carriage return rewrites one terminal line,
    // and the newline comes only at 100.
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    std::fprintf(stderr, "\rreplayed %3d%%%s", percent, percent == 100 ? "\n" : "");
    std::fflush(stderr);
}
