#include "demodcommand.h"

#include "audioindemodulator.h"
#include "audioindemodulatorthread.h"
#include "audiotypes.h"
#include "clidecoder.h"
#include "demodoptions.h"
#include "fskdemod.h"
#include "packetdecoder.h"
#include "replayrecording.h"
#include "replaysettling.h"
#include "satellitechanger.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "sdrworker.h"
#include "soundcardwav.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double iqSampleRate = FSK_SDR_SAMPLE_RATE;
constexpr int soundSampleRate = 44100;

// Fills a buffer with up to the count given; the count filled, 0 at the end.
using SoundSource = std::function<qint64(std::int16_t *samples, qint64 count)>;

// What is replayed, and how it is described in the summary.
struct Replay
{
    bool iq = true;
    SdrReplayBackend::IqSource iqSource;
    SoundSource soundSource;
    std::function<qint64()> recordingFrames; // played so far, at the recording's own rate
    double recordingRate = 0;
    QDateTime start;
    int df = 0;
    ReceiverKind receiver = ReceiverKind::Standard;
};

// What a replay counts: the packets (or soft-decision frames) the receiver hands on, and the
// soft-decision candidates the decoder refused.
struct ReplayCounts
{
    int packets = 0;
    qint64 refused = 0;
};

// Plays a recording through a receiver wired to decoder, counting into *counts; returns when the
// decoder has handled the last of the packets.
using Player = std::function<void(PacketDecoder *decoder, SatelliteChanger &satelliteChanger,
                                  ReplayCounts *counts)>;

// Counts the soft-decision candidates the decoder refuses, in context's thread.
void countRefused(PacketDecoder *decoder, QObject *context, ReplayCounts *counts)
{
    QObject::connect(decoder, &PacketDecoder::softCandidatesRefused, context,
                     [counts](qint64 total) { counts->refused = total; });
}

// The RTL-SDR receiver over the recording's dongle bytes, played from its own reading thread
// while this thread runs the event loop.
Player sdrPlayer(const Replay &replay, const QString &input)
{
    return [&replay, input](PacketDecoder *decoder, SatelliteChanger &satelliteChanger,
                            ReplayCounts *counts) {
        const auto backend = std::make_shared<SdrReplayBackend>(
            replay.iqSource, QStringList{input}, SdrReplayBackend::AtEnd::Finish, replay.start);
        SDRThread receiver(decoder, backend);
        QObject::connect(&satelliteChanger, &SatelliteChanger::newBaseFrequency, &receiver,
                         &SDRThread::newBaseFrequencySlot);
        receiver.setReceiver(replay.receiver);
        QObject::connect(&receiver, &SDRThread::decodablePacketReceivedSignal,
                         [counts] { ++counts->packets; });
        QObject::connect(&receiver, &SDRThread::softFrameReceivedSignal,
                         [counts] { ++counts->packets; });
        countRefused(decoder, &receiver, counts);
        backend->setAfterEachBuffer(settleAfterEachBuffer(
            &receiver, decoder, SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE));
        backend->setAfterReading([] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        });
        receiver.start();
        receiver.refreshSdrDevices();
        receiver.startReading(0, 0, 0, static_cast<float>(replay.df), false);
        QCoreApplication::exec();
    };
}

// The sound card's demodulator thread, handed one second of samples at a time by this thread,
// which takes the place of the program's GUI thread.
Player soundCardPlayer(const Replay &replay)
{
    return [&replay](PacketDecoder *decoder, SatelliteChanger &, ReplayCounts *counts) {
        registerAudioTypes();
        AudioInDemodulatorThread receiver(decoder, replay.start);
        receiver.setReceiver(replay.receiver);
        AudioInDemodulator *demodulator = receiver.demodulator();
        QObject::connect(demodulator, &AudioInDemodulator::dataReady, &receiver,
                         [counts] { ++counts->packets; });
        QObject::connect(demodulator, &AudioInDemodulator::softFrameReady, &receiver,
                         [counts] { ++counts->packets; });
        countRefused(decoder, &receiver, counts);
        receiver.start();
        // The decoder's new packet length reaches the demodulator through the thread object.
        const std::function<void()> settle = settleReplay(
            {demodulator}, decoder, {&receiver, demodulator}, soundSampleRate, soundSampleRate);
        // The demodulator takes whole seconds only: the last one is completed with silence, as
        // on the air the sound goes on after the recording ends.
        for (;;) {
            auto *block = new std::int16_t[soundSampleRate]();
            if (replay.soundSource(block, soundSampleRate) == 0) {
                delete[] block;
                break;
            }
            receiver.demodulate(block, soundSampleRate);
            settle();
        }
    };
}

// Plays the recording into the decoder (wired as at start-up, rows as JSON lines on standard
// output); returns what the receiver found and the decoder refused.
ReplayCounts play(const WorkFolders &folders, const DemodOptions &options, const Player &player)
{
    CliDecoder station("demod", folders, options.selectSatellite);
    ReplayCounts counts;
    player(station.decoder(), station.satelliteChanger(), &counts);
    return counts;
}

// The frequency correction for a recording: as given, or the satellite's offset from the
// recording's centre. An error text when it cannot be had.
QString frequencyCorrection(const DemodOptions &options, const RecordingInfo &info, int *df)
{
    if (!info.complex && (options.df || options.autoDf))
        return QStringLiteral("--df applies to I/Q recordings; this one is sound");
    if (!options.autoDf) {
        *df = options.df.value_or(0);
        return {};
    }
    if (!info.centreFrequencyHz)
        return QStringLiteral("--df auto needs the recording's centre frequency, which it does "
                              "not give");
    const double offset = static_cast<double>(options.baseFrequencyHz) - *info.centreFrequencyHz;
    if (std::abs(offset) > iqSampleRate / 2)
        return QStringLiteral("the satellite's frequency is %1 Hz from the recording's centre, "
                              "outside the +-125000 Hz the receiver takes")
            .arg(QString::number(offset, 'f', 0));
    *df = static_cast<int>(std::lround(offset));
    QTextStream(stderr) << "frequency correction: " << *df << " Hz\n";
    return {};
}

// Opens the recording for streaming. The sound card's own layout (--wav) is checked first and
// needs no description.
QString prepareRecording(const DemodOptions &options, ReplayRecording *recording, Replay *replay)
{
    const bool soundCardWav = options.form == DemodOptions::Form::Wav;
    QString error = soundCardWav ? soundCardWavProblem(options.input) : QString();
    if (!error.isEmpty())
        return error;
    error = openReplayRecording(options.input, RecordingHints{options.format, options.rate},
                                options.start, recording);
    if (!error.isEmpty())
        return error;
    const RecordingInfo &info = recording->info;
    if (!soundCardWav)
        describeReplayRecording(*recording);
    error = frequencyCorrection(options, info, &replay->df);
    if (!error.isEmpty())
        return error;
    RecordingFeed *f = recording->feed.get();
    replay->iq = recording->iq();
    replay->iqSource = [f](unsigned char *bytes, qint64 maxBytes) {
        return f->readDongleBytes(bytes, maxBytes);
    };
    replay->soundSource = [f](std::int16_t *samples, qint64 count) {
        return f->readSound(samples, count);
    };
    replay->recordingFrames = [f] { return f->recordingFrames(); };
    replay->recordingRate = info.sampleRate;
    replay->start = recording->start;
    return {};
}

} // namespace

const char *demodUsageText()
{
    return "  demod FILE [--df HZ|auto] [--rate HZ] [--format cu8|cs8|cs16|cf32]\n"
           "        [--satellite tarn1|tarnp|hux1] [--workdir DIR] [--start ISO8601]\n"
           "        [--receiver standard|soft]\n"
           "               replay a recording, recognised by its name and contents: SigMF\n"
           "               (.sigmf-meta/.sigmf-data), WAV, RF64 or W64 (2 channels I/Q, 1 channel\n"
           "               sound), FLAC or Ogg sound, gqrx raw files, or headerless I/Q samples\n"
           "               given with --format and --rate. I/Q at any rate is resampled to\n"
           "               250000 samples/s for the SDR receiver, sound to 44100 Hz for the\n"
           "               sound-card demodulator. --df auto corrects the satellite's offset\n"
           "               from the recording's centre frequency.\n"
           "  demod --iq FILE [--format cu8|cf32] [--df HZ] [--satellite tarn1|tarnp|hux1]\n"
           "        [--workdir DIR] [--start ISO8601] [--receiver standard|soft]\n"
           "               replay an IQ recording of 250000 complex samples per second (cu8:\n"
           "               unsigned 8-bit I/Q as the RTL-SDR dongle delivers it, the default;\n"
           "               cf32: 32-bit float pairs within -1 .. 1) through the SDR receiver,\n"
           "               correcting a carrier offset of HZ, into the decoder.\n"
           "  demod --wav FILE [--satellite tarn1|tarnp|hux1] [--workdir DIR] [--start ISO8601]\n"
           "        [--receiver standard|soft]\n"
           "               replay a sound-card recording (WAV, 16-bit PCM, one channel, 44100 Hz,\n"
           "               tones around 1500 Hz at 1250 bit/s) through the sound-card\n"
           "               demodulator, one second at a time, into the decoder.\n"
           "               All: packets are stamped by their position from the start time\n"
           "               (--start, else the recording's own, else the file's modification\n"
           "               time less its duration). --receiver soft demodulates with the\n"
           "               soft-decision receiver instead of the standard one. Prints every\n"
           "               packet row as one JSON line, then a summary on standard error (with\n"
           "               the soft receiver, also the candidates the FEC refused).\n";
}

int runDemodCommand(const QStringList &arguments)
{
    DemodOptions options;
    const QString usageError = parseDemodOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("demod", usageError, demodUsageText());

    // The input is named relative to the folder the tool was started in.
    Replay replay;
    ReplayRecording recording;
    const QString error = prepareRecording(options, &recording, &replay);
    if (!error.isEmpty())
        return reportUnreadableInput("demod", options.input, error);
    replay.receiver = options.receiver;
    const Player player = replay.iq ? sdrPlayer(replay, options.input) : soundCardPlayer(replay);

    ReplayCounts counts;
    double cpuSeconds = 0;
    const int status = runInWorkFolder("demod", options.workDir, [&](const WorkFolders &folders) {
        const std::clock_t cpuStart = std::clock();
        counts = play(folders, options, player);
        cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    });
    if (status != 0)
        return status;

    const qint64 samples = replay.recordingFrames();
    QTextStream(stderr) << "samples: " << samples
                        << ", seconds: " << QString::number(samples / replay.recordingRate, 'f', 3)
                        << ", packets: " << counts.packets
                        << ", CPU seconds: " << QString::number(cpuSeconds, 'f', 3);
    if (options.receiver == ReceiverKind::SoftDecision)
        QTextStream(stderr) << ", candidates refused: " << counts.refused;
    QTextStream(stderr) << '\n';
    return 0;
}
