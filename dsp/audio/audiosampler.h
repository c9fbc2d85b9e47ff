#pragma once
// AudioSampler: the sound card's capture end. A QIODevice that a QAudioInput writes into (push
// mode, 16-bit mono signed little-endian PCM at 44100 Hz), living in the GUI thread. It hands
// every captured block to the demodulator thread as a copied array (when packets are wanted) and
// gathers samples for a spectrum of N = samplesToWait points (when the waterfall runs), emitted
// as the amplitudes of the bins between about 300 and 3000 Hz. It does not decide when capture
// runs or which flags are set; its owner (the waterfall item) does.
//
// Block sizes are the audio back end's choice: an odd trailing byte is kept and completes the
// first sample of the next block, so every 16-bit sample is seen exactly once.

#include "audiotypes.h"

#include <QAudio>
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QIODevice>

#include <fftw3.h>

#include <cstdint>
#include <vector>

class QAudioInput;

class AudioSampler : public QIODevice
{
    Q_OBJECT

public:
    explicit AudioSampler(QObject *parent = nullptr);
    ~AudioSampler() override;

    // Starts capture from the input device at deviceIndex of the system's input list. True when
    // capture runs (also when it already ran: then nothing is touched); false when there is no
    // such device or it cannot capture the format.
    bool startSampling(int deviceIndex);
    void stopSampling();
    bool isSampling() const { return started; }
    int sampleCount() const { return samplesToWait; }

signals:
    // One spectrum of size bins. The array stays the sampler's and is overwritten by the next one.
    void samplesCollected(double *amplitudeArray, uint size);
    // One block of captured samples; the receiver owns the array and frees it (array delete).
    void audioSamplesReadyFor1250(std::int16_t *samples, int numberOfSamples);

public slots:
    // New FFT size N; stops capture if it runs.
    void samplesToWaitChanged(int value);
    void packetsAreBeingReadChangedSlot(bool value);
    void waterfallRunningChangedSlot(bool value);

protected:
    qint64 writeData(const char *data, qint64 len) override;
    qint64 readData(char *data, qint64 maxlen) override;

private slots:
    void elapsed();
    void audioInputStateChanged(QAudio::State state);

private:
    void planFft(int size);
    void releaseFft();

    QAudioFormat format;
    QAudioDeviceInfo deviceInfo;
    QAudioInput *audioInput = nullptr;
    bool started = false;
    QAudio::State audioState = QAudio::StoppedState;
    int samplesToWait = 4096;
    double *fftIn = nullptr;
    fftw_complex *fftOut = nullptr;
    fftw_plan fftPlan = nullptr;
    int fftFill = 0;
    double *amplitudes;
    bool packetsAreBeingRead = false;
    bool waterfallRunning = false;
    // The current block's whole samples.
    std::vector<std::int16_t> m_samples;
    // The first byte of a sample split between two blocks.
    char m_carriedByte = 0;
    bool m_hasCarriedByte = false;
};
