// The sound-card sampler capturing from a real (private) sound server's silent pipe source, with
// the captured blocks written into it as the audio input would write them; the input's Active
// state is delivered through the meta-object where a test needs it without real sound.

#include "audiosampler.h"
#include "messagecapture.h"
#include "pulseaudioserver.h"

#include <QAudioInput>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double sampleRate = 44100.0;

// Sample i is amplitude × sin(2π·hz·i / 44100), rounded to the nearest integer; callers keep the
// amplitude within int16 range (at most 30000 here).
std::vector<int16_t> sine(double hz, double amplitude, int count)
{
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / sampleRate)));
    return samples;
}

// Turns samples into the byte stream the sampler's write() takes: low byte first, then high byte,
// two bytes per sample; e.g. -2 (bits 0xFFFE) becomes 0xFE then 0xFF.
QByteArray littleEndianBytes(const std::vector<int16_t> &samples)
{
    QByteArray bytes;
    for (const int16_t s : samples) {
        // The cast to uint16_t keeps a negative sample's two's-complement bits, so the masks and
        // the shift see 16 plain bits.
        bytes.append(static_cast<char>(static_cast<uint16_t>(s) & 0xFF));
        bytes.append(static_cast<char>(static_cast<uint16_t>(s) >> 8));
    }
    return bytes;
}

// What the sampler emits: each spectrum (copied while valid) and each demodulator block.
struct Outputs
{
    // Neither connection has a context object, so each lambda runs inside the sampler's emit; what
    // write() produces is therefore already stored when write() returns, and tests check it on the
    // next line.
    explicit Outputs(AudioSampler &sampler)
    {
        QObject::connect(&sampler, &AudioSampler::samplesCollected,
                         [this](double *amplitudes, uint size) {
                             // The amplitudes are copied during the call, because the array is
                             // only valid while the signal is being delivered.
                             spectra.emplace_back(amplitudes, amplitudes + size);
                         });
        QObject::connect(&sampler, &AudioSampler::audioSamplesReadyFor1250,
                         [this](std::int16_t *samples, int count) {
                             blocks.emplace_back(samples, samples + count);
                             delete[] samples; // the receiver owns the array
                         });
    }

    // Joins the blocks in the order they arrived, so one comparison with the source samples checks
    // both order and that nothing was lost or repeated.
    std::vector<int16_t> blockSamples() const
    {
        std::vector<int16_t> all;
        for (const auto &block : blocks)
            all.insert(all.end(), block.begin(), block.end());
        return all;
    }

    std::vector<std::vector<double>> spectra;
    std::vector<std::vector<int16_t>> blocks;
};

// Calls the sampler's state slot by name through the meta-object, so a test can set Active, Idle
// or Stopped without real sound. The call is direct, so the new state holds before the next write.
// A failed invoke fails the test but only returns from this helper.
void reportState(AudioSampler &sampler, QAudio::State state)
{
    QVERIFY(QMetaObject::invokeMethod(&sampler, "audioInputStateChanged", Qt::DirectConnection,
                                      Q_ARG(QAudio::State, state)));
}

// Position of the first largest value; ties go to the lowest index. The index counts from the
// spectrum's first value, not from transform bin 0.
size_t loudestBin(const std::vector<double> &spectrum)
{
    return static_cast<size_t>(std::max_element(spectrum.begin(), spectrum.end()) -
                               spectrum.begin());
}

} // namespace

class AudioSamplerTest : public QObject
{
    Q_OBJECT

private:
    // One private sound server for the whole test case; every test captures from its silent pipe
    // source.
    std::unique_ptr<PulseAudioServer> m_server;
    // Stays -1 until initTestCase finds the pipe source's index.
    int m_silentInput = -1;

    // Capture running from the silent source, reported Active, with the given uses.
    bool startCapture(AudioSampler &sampler, bool packets, bool waterfall)
    {
        // Starting comes first; the capture is then reported Active, because the silent source
        // alone need not change the state, and only after that are the two uses switched on.
        if (!sampler.startSampling(m_silentInput))
            return false;
        reportState(sampler, QAudio::ActiveState);
        sampler.packetsAreBeingReadChangedSlot(packets);
        sampler.waterfallRunningChangedSlot(waterfall);
        return true;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PulseAudioServer>();
        // Without a server every test in the case is skipped, not failed.
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no sound server: ") + m_server->problem()));
        m_silentInput = PulseAudioServer::inputIndex(QStringLiteral("pipein"));
        QVERIFY(m_silentInput >= 0);
    }

    // Runs after each test's sampler has been destroyed, so no capture is still using the server.
    void cleanupTestCase() { m_server.reset(); }

    void startsOnAnInputAndRefusesOtherIndices()
    {
        MessageCapture messages;
        AudioSampler sampler;
        // The valid indices are 0 to inputs - 1, so -1 and inputs sit just outside the range on
        // each side.
        const int inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size();
        QVERIFY(!sampler.startSampling(-1));
        QVERIFY(!sampler.startSampling(inputs));
        QVERIFY(!sampler.isSampling());
        // Both refusals happen quietly: no debug or warning message is logged.
        QCOMPARE(messages.messages(QtDebugMsg) + messages.warnings(), QStringList());

        QVERIFY(sampler.startSampling(m_silentInput));
        QVERIFY(sampler.isSampling());
        QVERIFY(sampler.isOpen());
        // While sampling, the sampler is itself an open write-only device that the audio input
        // writes captured bytes into.
        QCOMPARE(sampler.openMode(), QIODevice::WriteOnly);
        sampler.stopSampling();
        QVERIFY(!sampler.isSampling());
        QVERIFY(!sampler.isOpen());
    }

    void startOnARunningSamplerTouchesNothing()
    {
        AudioSampler sampler;
        QVERIFY(sampler.startSampling(m_silentInput));
        // The audio input is a child of the sampler, so counting children shows whether a second
        // start made another one.
        QAudioInput *input = sampler.findChild<QAudioInput *>();
        QVERIFY(input);
        // Not even the index is looked at.
        QVERIFY(sampler.startSampling(-1));
        QCOMPARE(sampler.findChildren<QAudioInput *>(), QList<QAudioInput *>{input});
        QCOMPARE(input->state(), QAudio::ActiveState);
        QVERIFY(sampler.isOpen());
    }

    void discardsWhatIsNotWanted_data()
    {
        QTest::addColumn<bool>("packets");
        QTest::addColumn<bool>("waterfall");
        // The state is carried as an int column and cast back to QAudio::State in the test.
        QTest::addColumn<int>("state");
        QTest::newRow("both uses off") << false << false << int(QAudio::ActiveState);
        QTest::newRow("input idle") << true << true << int(QAudio::IdleState);
        QTest::newRow("input stopped") << true << true << int(QAudio::StoppedState);
    }

    // Accepted and dropped: nothing emitted, and nothing kept for a later spectrum.
    void discardsWhatIsNotWanted()
    {
        QFETCH(bool, packets);
        QFETCH(bool, waterfall);
        QFETCH(int, state);
        AudioSampler sampler;
        Outputs outputs(sampler);
        QVERIFY(startCapture(sampler, packets, waterfall));
        reportState(sampler, static_cast<QAudio::State>(state));
        // 10000 samples are more than the 4096 a spectrum needs, so one would be due if these
        // bytes were used.
        const QByteArray bytes = littleEndianBytes(sine(1000, 3000, 10000));
        // The bytes are still reported as fully written even though they are dropped.
        QCOMPARE(sampler.write(bytes), qint64(bytes.size()));
        QVERIFY(outputs.spectra.empty());
        QVERIFY(outputs.blocks.empty());

        reportState(sampler, QAudio::ActiveState);
        sampler.packetsAreBeingReadChangedSlot(true);
        sampler.waterfallRunningChangedSlot(true);
        // 4095 is one short of a spectrum; the spectra list stays empty only if none of the
        // earlier 10000 samples were kept.
        sampler.write(littleEndianBytes(sine(1000, 3000, 4095)));
        QVERIFY(outputs.spectra.empty());
        QCOMPARE(outputs.blockSamples().size(), size_t{4095});
    }

    // N = 4096: 10000 samples make two spectra and leave 1808 waiting for the third.
    void spectraTakeWholeRunsOfSamples()
    {
        AudioSampler sampler;
        Outputs outputs(sampler);
        QVERIFY(startCapture(sampler, false, true));
        QCOMPARE(sampler.sampleCount(), 4096);
        // 10000 = 2 × 4096 + 1808.
        sampler.write(littleEndianBytes(sine(1000, 3000, 10000)));
        QCOMPARE(outputs.spectra.size(), size_t{2});
        // 252 values per spectrum at N = 4096, the same count as the 4096 row of
        // binsFollowTheFftSize.
        QCOMPARE(outputs.spectra[0].size(), size_t{252});
        QCOMPARE(outputs.spectra[1].size(), size_t{252});
        // 4096 - 1808 - 1 = 2287 samples bring the waiting run to 4095, one short.
        sampler.write(littleEndianBytes(sine(1000, 3000, 4096 - 1808 - 1)));
        QCOMPARE(outputs.spectra.size(), size_t{2});
        sampler.write(littleEndianBytes(sine(1000, 3000, 1)));
        QCOMPARE(outputs.spectra.size(), size_t{3});
    }

    void sineReadsItsAmplitude_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::newRow("quiet") << 100.0;
        QTest::newRow("medium") << 3000.0;
        QTest::newRow("loud") << 30000.0;
    }

    // 1000 Hz lies at bin 92.88 of 4096: the largest is bin 93 (index 93 - 28), reading about
    // the sine's amplitude (a little less, as the tone falls between two bins).
    void sineReadsItsAmplitude()
    {
        QFETCH(double, amplitude);
        AudioSampler sampler;
        Outputs outputs(sampler);
        QVERIFY(startCapture(sampler, false, true));
        sampler.write(littleEndianBytes(sine(1000, amplitude, 4096)));
        QCOMPARE(outputs.spectra.size(), size_t{1});
        const std::vector<double> &spectrum = outputs.spectra[0];
        // Bin 93 is at index 65, because the spectrum starts at bin 28 when N is 4096.
        QCOMPARE(loudestBin(spectrum), size_t{93 - 28});
        QVERIFY2(std::abs(spectrum[93 - 28] - amplitude) < 0.05 * amplitude,
                 qPrintable(QString::number(spectrum[93 - 28])));
    }

    void binsFollowTheFftSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("firstBin");
        QTest::addColumn<int>("bins");
        // The first bin and the number of bins both scale with the size: 7 and 63 for every 1024
        // samples.
        QTest::newRow("1024") << 1024 << 7 << 63;
        QTest::newRow("2048") << 2048 << 14 << 126;
        QTest::newRow("4096") << 4096 << 28 << 252;
        QTest::newRow("8192") << 8192 << 56 << 504;
    }

    // A tone exactly on bin firstBin + 10 is the spectrum's eleventh value, at full amplitude.
    void binsFollowTheFftSize()
    {
        QFETCH(int, size);
        QFETCH(int, firstBin);
        QFETCH(int, bins);
        AudioSampler sampler;
        Outputs outputs(sampler);
        QVERIFY(startCapture(sampler, false, true));
        // Changing the size stops the capture, so capture has to be started again before writing.
        sampler.samplesToWaitChanged(size);
        QVERIFY(!sampler.isSampling());
        QCOMPARE(sampler.sampleCount(), size);
        QVERIFY(startCapture(sampler, false, true));
        // A frequency exactly on a bin keeps the tone from spreading into neighbouring bins, which
        // is why 1% is enough here while sineReadsItsAmplitude needs 5%.
        const double hz = (firstBin + 10) * sampleRate / size;
        sampler.write(littleEndianBytes(sine(hz, 8000, size)));
        QCOMPARE(outputs.spectra.size(), size_t{1});
        QCOMPARE(outputs.spectra[0].size(), size_t(bins));
        QCOMPARE(loudestBin(outputs.spectra[0]), size_t{10});
        QVERIFY(std::abs(outputs.spectra[0][10] - 8000) < 8000 * 0.01);
    }

    // Another size still gives a transform, but no bin range: capture stops when it is set, and
    // each spectrum then is empty.
    void unlistedFftSizeGivesEmptySpectra()
    {
        MessageCapture messages;
        AudioSampler sampler;
        Outputs outputs(sampler);
        QVERIFY(startCapture(sampler, false, true));
        // 3000 is not one of the four sizes, yet it is taken: capture stops and only an info
        // message is logged.
        sampler.samplesToWaitChanged(3000);
        QVERIFY(!sampler.isSampling());
        QCOMPARE(sampler.sampleCount(), 3000);
        QCOMPARE(messages.infos(),
                 QStringList{"Only the 4 preset values for sample count should be used!!"});

        QVERIFY(startCapture(sampler, false, true));
        // One full run of 3000 still produces a spectrum, but it has no values, and a critical
        // message is logged.
        sampler.write(littleEndianBytes(sine(1000, 3000, 3000)));
        QCOMPARE(messages.messages(QtCriticalMsg),
                 QStringList{"For some reason the sample count was set to an undefined value. "
                             "Shouldn't happen!!!"});
        QCOMPARE(outputs.spectra.size(), size_t{1});
        QVERIFY(outputs.spectra[0].empty());
    }

    void unusableFftSizesAreRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -4096;
        // 1 << 24 is 16777216 samples.
        QTest::newRow("huge") << (1 << 24);
    }

    // A size no transform can have leaves the sampler as it was, capture included.
    void unusableFftSizesAreRefused()
    {
        QFETCH(int, size);
        MessageCapture messages;
        AudioSampler sampler;
        Outputs outputs(sampler);
        QVERIFY(startCapture(sampler, false, true));
        sampler.samplesToWaitChanged(size);
        QCOMPARE(messages.warnings().size(), 1);
        // The warning names the refused size; capture keeps running and N stays 4096.
        QVERIFY(messages.warnings().at(0).contains(QString::number(size)));
        QVERIFY(sampler.isSampling());
        QCOMPARE(sampler.sampleCount(), 4096);
        sampler.write(littleEndianBytes(sine(1000, 3000, 4096)));
        QCOMPARE(outputs.spectra.size(), size_t{1});
        QCOMPARE(outputs.spectra[0].size(), size_t{252});
    }

    // With nobody listening no spectrum is made, and the samples do not count towards the next.
    void noSpectrumWithoutListener()
    {
        AudioSampler sampler;
        QVERIFY(startCapture(sampler, false, true));
        // 4196 samples while nobody listens: the first full run of 4096 gives no spectrum and is
        // dropped, and the 100 samples after it stay waiting.
        sampler.write(littleEndianBytes(sine(1000, 3000, 4096 + 100)));
        Outputs outputs(sampler);
        // 100 + 3995 = 4095, so no spectrum yet; the single sample after it completes the run of
        // 4096.
        sampler.write(littleEndianBytes(sine(1000, 3000, 4095 - 100)));
        QVERIFY(outputs.spectra.empty());
        sampler.write(littleEndianBytes(sine(1000, 3000, 1)));
        QCOMPARE(outputs.spectra.size(), size_t{1});
    }

    void everySampleOnceWhateverTheBlockSizes_data()
    {
        QTest::addColumn<QList<int>>("blockBytes");
        QTest::newRow("whole samples") << QList<int>{2048};
        QTest::newRow("odd blocks") << QList<int>{1, 3, 5, 7, 11, 13, 2021, 3};
        QTest::newRow("single bytes") << QList<int>{1};
        QTest::newRow("odd then even") << QList<int>{3, 4, 1, 6, 999, 2};
    }

    // Blocks of any size, repeated to cover 2048 bytes: the demodulator's copies hold every
    // sample once, in order, each block's whole samples at once, and the spectrum is the one the
    // same samples give in one block.
    void everySampleOnceWhateverTheBlockSizes()
    {
        QFETCH(QList<int>, blockBytes);
        const std::vector<int16_t> samples = sine(1000, 20000, 1024);
        const QByteArray bytes = littleEndianBytes(samples);
        AudioSampler sampler;
        Outputs outputs(sampler);
        // With N = 1024, the 2048 bytes of test data make exactly one spectrum.
        sampler.samplesToWaitChanged(1024);
        QVERIFY(startCapture(sampler, true, true));

        int at = 0;
        // Number of bytes (0 or 1) left over from the previous write that do not yet make a whole
        // sample.
        int carried = 0;
        for (int i = 0; at < bytes.size(); i++) {
            const int size = std::min(blockBytes[i % blockBytes.size()], int(bytes.size()) - at);
            const size_t blocksBefore = outputs.blocks.size();
            QCOMPARE(sampler.write(bytes.mid(at, size)), qint64(size));
            // Each write hands on the whole samples that are available, if any, as one block; e.g.
            // with sizes 1 then 3, the first write leaves 1 byte carried and no block, and the
            // second makes (1 + 3) / 2 = 2 samples with nothing carried.
            const int wholeSamples = (carried + size) / 2;
            QCOMPARE(outputs.blocks.size(), blocksBefore + (wholeSamples > 0 ? 1 : 0));
            if (wholeSamples > 0)
                QCOMPARE(outputs.blocks.back().size(), size_t(wholeSamples));
            carried = (carried + size) % 2;
            at += size;
        }
        QCOMPARE(outputs.blockSamples(), samples);
        QCOMPARE(outputs.spectra.size(), size_t{1});

        // The same bytes written in one piece must give the identical spectrum, showing that
        // splitting the bytes changed no sample.
        sampler.write(bytes);
        QCOMPARE(outputs.spectra.size(), size_t{2});
        QCOMPARE(outputs.spectra[0], outputs.spectra[1]);
    }
};

QTEST_GUILESS_MAIN(AudioSamplerTest)
#include "tst_audiosampler.moc"
