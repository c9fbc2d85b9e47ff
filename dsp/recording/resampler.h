#pragma once
// Sample-rate conversion of interleaved float frames (one or two channels) through libsoxr.

#include <QString>

#include <cstddef>
#include <vector>

struct soxr;

class Resampler
{
public:
    Resampler(double inputRate, double outputRate, unsigned channels);
    ~Resampler();

    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    // Empty when the converter was made; libsoxr's reason otherwise.
    QString error() const { return m_error; }

    // Appends to out the frames that frames of input (interleaved) complete.
    void process(const float *input, std::size_t frames, std::vector<float> *out);
    // Appends the frames still held back at the end of the input.
    void flush(std::vector<float> *out);

private:
    void run(const float *input, std::size_t frames, std::vector<float> *out);

    soxr *m_soxr = nullptr;
    unsigned m_channels;
    double m_ratio;
    QString m_error;
};
