/*
 * Converts the sample rate of interleaved float frames through one libsoxr converter made in the
 * constructor at high quality. process feeds a block and flush drains what the converter still
 * holds after the last block; both go through run. If the converter cannot be made, error() holds
 * libsoxr's text and both calls append nothing.
 */
#include "resampler.h"

#include <soxr.h>

#include <cmath>

Resampler::Resampler(double inputRate, double outputRate, unsigned channels)
    : m_channels(channels), m_ratio(outputRate / inputRate)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inputRate, outputRate, channels, &error, &io, &quality, nullptr);
    if (error)
        m_error = QString::fromLatin1(error);
}

Resampler::~Resampler()
{
    soxr_delete(m_soxr);
}

void Resampler::process(const float *input, std::size_t frames, std::vector<float> *out)
{
    if (frames > 0)
        run(input, frames, out);
}

void Resampler::flush(std::vector<float> *out)
{
    run(nullptr, 0, out);
}

void Resampler::run(const float *input, std::size_t frames, std::vector<float> *out)
{
    if (!m_soxr)
        return;
    std::size_t consumed = 0;
    for (;;) {
        // Room for the rest of the input at the output rate, plus 1024 frames of slack. For
        // example, 1000 input frames at a ratio of 0.5 give 500 + 1024 = 1524 frames. In a flush,
        // frames is 0, so the room is 1024.
        const std::size_t room =
            static_cast<std::size_t>(std::ceil(static_cast<double>(frames - consumed) * m_ratio)) +
            1024;
        const std::size_t at = out->size();
        out->resize(at + room * m_channels);
        std::size_t used = 0, made = 0;
        // A null input tells libsoxr that the input has ended.
        soxr_process(m_soxr, input ? input + consumed * m_channels : nullptr, frames - consumed,
                     &used, out->data() + at, room, &made);
        // The vector is grown for the full room and then cut back to the frames made, so out only
        // ever holds real output.
        out->resize(at + made * m_channels);
        consumed += used;
        // The input is taken whole unless the output filled up; the end is flushed until
        // nothing more comes.
        if (made < room && (input ? consumed == frames : made == 0))
            break;
    }
}
