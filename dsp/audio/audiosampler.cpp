/*
 * Converts the bytes QAudioInput pushes into whole 16-bit samples and routes each block two ways:
 * a copied array goes to the demodulator when packets are wanted, and the samples go into an FFT
 * input buffer when the waterfall runs. Each time that buffer holds samplesToWait samples, elapsed
 * transforms it with FFTW and emits the amplitudes of the preset bin range. Changing the FFT size
 * stops capture, replans the FFTW buffers, and resizes the amplitude array only for preset sizes.
 */
#include "audiosampler.h"

#include <QAudioInput>
#include <QMetaMethod>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int sampleRateHz = 44100;

// Sizes beyond this are refused: the buffers would be out of proportion to any waterfall.
constexpr int largestFftSize = 1 << 20;

// The spectrum's bins (about 300 to 3000 Hz at 44100 Hz) for each preset FFT size.
struct BinRange
{
    int fftSize;
    int firstBin;
    int lastBin;

    int count() const { return lastBin - firstBin + 1; }
};

// Bin k lies at k·44100/N Hz; for N = 4096 that is about 10.77 Hz per bin, so bins 28 to 279 span
// about 301 to 3004 Hz, 252 amplitudes.
constexpr BinRange binRanges[] = {
    {1024, 7, 69},
    {2048, 14, 139},
    {4096, 28, 279},
    {8192, 56, 559},
};

const BinRange *binRangeFor(int fftSize)
{
    for (const BinRange &range : binRanges) {
        if (range.fftSize == fftSize)
            return &range;
    }
    return nullptr;
}

int16_t sampleFromBytes(char low, char high)
{
    // Each char goes through uint8_t first so a negative low byte does not sign-extend into the
    // high byte.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(low)) |
                                static_cast<uint16_t>(static_cast<uint8_t>(high)) << 8);
}

} // namespace

AudioSampler::AudioSampler(QObject *parent)
    : QIODevice(parent), amplitudes(new double[static_cast<size_t>(binRangeFor(4096)->count())])
{
    planFft(samplesToWait);
}

AudioSampler::~AudioSampler()
{
    delete audioInput;
    releaseFft();
    delete[] amplitudes;
}

bool AudioSampler::startSampling(int deviceIndex)
{
    if (started)
        return true;

    format.setSampleRate(sampleRateHz);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));

    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    if (deviceIndex < 0 || deviceIndex >= devices.size())
        return false;
    deviceInfo = devices.at(deviceIndex);
    if (deviceInfo.isNull()) {
        qDebug("Default audio device is null, maybe there isn't one on this computer?");
        return false;
    }
    if (!deviceInfo.isFormatSupported(format)) {
        qWarning("QAudioInput: requested format not supported");
        return false;
    }

    // writeData drops blocks until the new input reports ActiveState through
    // audioInputStateChanged.
    audioState = QAudio::IdleState;
    delete audioInput;
    audioInput = new QAudioInput(deviceInfo, format, this);
    connect(audioInput, &QAudioInput::stateChanged, this, &AudioSampler::audioInputStateChanged);
    // A byte left from an earlier capture must not pair with the first byte of the new one.
    m_hasCarriedByte = false;
    open(QIODevice::WriteOnly);
    audioInput->start(this);
    started = true;
    return true;
}

void AudioSampler::stopSampling()
{
    if (!started)
        return;
    audioInput->stop();
    // A partly filled spectrum is discarded, so the next capture starts a fresh one.
    fftFill = 0;
    close();
    started = false;
}

qint64 AudioSampler::writeData(const char *data, qint64 len)
{
    if (!started || len <= 0)
        return len;

    // Whole samples of this block, the first one completed by a byte carried from the last.
    const int carried = m_hasCarriedByte ? 1 : 0;
    const qint64 bytes = len + carried;
    const qint64 count = bytes / 2;
    // Index 0 is the carried byte when there is one. With a carried byte and len 5, bytes is 6 and
    // the samples are (carried, data[0]), (data[1], data[2]), (data[3], data[4]). With none and
    // len 5, two samples are made and data[4] is carried.
    const auto byteAt = [&](qint64 i) { return i < carried ? m_carriedByte : data[i - carried]; };
    m_samples.resize(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; i++)
        m_samples[static_cast<size_t>(i)] = sampleFromBytes(byteAt(2 * i), byteAt(2 * i + 1));
    m_hasCarriedByte = bytes % 2 != 0;
    if (m_hasCarriedByte)
        m_carriedByte = data[len - 1];

    // Bytes are converted even while inactive, so the carry stays aligned with the stream.
    if (audioState != QAudio::ActiveState || count == 0)
        return len;

    if (packetsAreBeingRead) {
        // A fresh array per block, since the demodulator frees what it receives.
        auto *copy = new std::int16_t[static_cast<size_t>(count)];
        std::copy(m_samples.begin(), m_samples.end(), copy);
        emit audioSamplesReadyFor1250(copy, static_cast<int>(count));
    }
    if (waterfallRunning) {
        for (const int16_t sample : m_samples) {
            fftIn[fftFill++] = sample;
            // One block can complete several spectra; elapsed resets fftFill each time.
            if (fftFill >= samplesToWait)
                elapsed();
        }
    }
    return len;
}

qint64 AudioSampler::readData(char *, qint64)
{
    return 0;
}

void AudioSampler::elapsed()
{
    fftFill = 0;
    if (!isSignalConnected(QMetaMethod::fromSignal(&AudioSampler::samplesCollected)))
        return;
    const BinRange *range = binRangeFor(samplesToWait);
    // A size outside the presets has no bin range, so an empty spectrum is emitted.
    if (!range) {
        qCritical("For some reason the sample count was set to an undefined value. Shouldn't "
                  "happen!!!");
        emit samplesCollected(amplitudes, 0);
        return;
    }
    fftw_execute(fftPlan);
    const double n = samplesToWait;
    for (int k = range->firstBin; k <= range->lastBin; k++) {
        const double re = fftOut[k][0] / n;
        const double im = fftOut[k][1] / n;
        // Dividing by N and doubling gives the one-sided amplitude: a sine of amplitude 1000
        // centred on bin k yields about 1000 there.
        amplitudes[k - range->firstBin] = 2.0 * std::sqrt(re * re + im * im);
    }
    emit samplesCollected(amplitudes, static_cast<uint>(range->count()));
}

void AudioSampler::audioInputStateChanged(QAudio::State state)
{
    audioState = state;
}

void AudioSampler::samplesToWaitChanged(int value)
{
    if (value < 1 || value > largestFftSize) {
        qWarning("Sample count %d is not a usable FFT size; keeping %d", value, samplesToWait);
        return;
    }
    // Capture stops first because writeData would otherwise write into the FFT input freed below.
    stopSampling();
    // Samples gathered for the old size do not belong to a spectrum of the new one.
    fftFill = 0;
    samplesToWait = value;
    releaseFft();
    planFft(value);

    if (const BinRange *range = binRangeFor(value)) {
        delete[] amplitudes;
        amplitudes = new double[static_cast<size_t>(range->count())];
    } else {
        // amplitudes keeps its earlier size here; elapsed emits no bins for such a size.
        qInfo("Only the 4 preset values for sample count should be used!!");
    }
}

void AudioSampler::packetsAreBeingReadChangedSlot(bool value)
{
    packetsAreBeingRead = value;
}

void AudioSampler::waterfallRunningChangedSlot(bool value)
{
    waterfallRunning = value;
}

void AudioSampler::planFft(int size)
{
    fftIn = static_cast<double *>(fftw_malloc(sizeof(double) * static_cast<size_t>(size)));
    fftOut = static_cast<fftw_complex *>(
        fftw_malloc(sizeof(fftw_complex) * (static_cast<size_t>(size) / 2 + 1)));
    if (!fftIn || !fftOut) {
        std::fputs("COULD NOT ALLOCATE MEMORY FOR AUDIO FFT", stdout);
        std::exit(1);
    }
    fftPlan = fftw_plan_dft_r2c_1d(size, fftIn, fftOut, FFTW_ESTIMATE);
}

void AudioSampler::releaseFft()
{
    fftw_destroy_plan(fftPlan);
    fftw_free(fftIn);
    fftw_free(fftOut);
    fftw_cleanup();
    fftPlan = nullptr;
    fftIn = nullptr;
    fftOut = nullptr;
}
