#include "demodcommand.h"

#include "audioindemodulator.h"
#include "audioindemodulatorthread.h"
#include "audiotypes.h"
#include "clidecoder.h"
#include "clioptions.h"
#include "fskdemod.h"
#include "packetdecoder.h"
#include "replaysettling.h"
#include "satellitechanger.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "sdrworker.h"
#include "wavfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double iqSampleRate = FSK_SDR_SAMPLE_RATE;
constexpr int wavSampleRate = 44100;

enum class Recording { Iq, Wav };
enum class IqFormat { Cu8, Cf32 };

struct DemodOptions
{
    Recording recording = Recording::Iq;
    QString input;
    IqFormat format = IqFormat::Cu8;
    int df = 0;
    SatelliteSelection selectSatellite;
    QString workDir = QStringLiteral(".");
    QDateTime start; // invalid: from the file
};

// Fills options; an error text for a usage error.
QString parseOptions(const QStringList &arguments, DemodOptions &options)
{
    const QCommandLineOption iq(QStringLiteral("iq"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption wav(QStringLiteral("wav"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption df(QStringLiteral("df"), QString(), QStringLiteral("HZ"));
    const QCommandLineOption satellite(QStringLiteral("satellite"), QString(),
                                       QStringLiteral("NAME"));
    const QCommandLineOption workDir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption start(QStringLiteral("start"), QString(), QStringLiteral("ISO8601"));
    QCommandLineParser parser;
    parser.addOptions({iq, wav, format, df, satellite, workDir, start});
    if (!parser.parse(QStringList{QStringLiteral("demod")} + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
    if (parser.isSet(iq) == parser.isSet(wav))
        return QStringLiteral("give one recording (--iq FILE or --wav FILE)");
    options.recording = parser.isSet(wav) ? Recording::Wav : Recording::Iq;
    options.input = parser.value(options.recording == Recording::Wav ? wav : iq);
    if (options.recording == Recording::Wav && (parser.isSet(format) || parser.isSet(df)))
        return QStringLiteral("--format and --df apply to --iq recordings only");

    if (parser.isSet(format)) {
        const QString name = parser.value(format);
        if (name == QLatin1String("cf32"))
            options.format = IqFormat::Cf32;
        else if (name != QLatin1String("cu8"))
            return QStringLiteral("unknown format \"%1\" (cu8 or cf32)").arg(name);
    }
    if (parser.isSet(df)) {
        bool ok = false;
        options.df = parser.value(df).toInt(&ok);
        if (!ok || std::abs(options.df) > static_cast<int>(iqSampleRate / 2))
            return QStringLiteral("--df takes whole hertz within +-125000, not \"%1\"")
                .arg(parser.value(df));
    }
    if (parser.isSet(satellite)) {
        const QString error = satelliteFromOption(parser.value(satellite), &options.selectSatellite);
        if (!error.isEmpty())
            return error;
    }
    if (parser.isSet(workDir))
        options.workDir = parser.value(workDir);
    if (parser.isSet(start)) {
        options.start = QDateTime::fromString(parser.value(start), Qt::ISODateWithMs);
        if (!options.start.isValid())
            return QStringLiteral("--start takes an ISO 8601 time, not \"%1\"")
                .arg(parser.value(start));
        options.start = options.start.toUTC();
    }
    return {};
}

// Float pairs within -1 .. 1 as the dongle's bytes: 128 + 128 v, rounded and limited to 0 .. 255.
QByteArray dongleBytesFromFloats(const QByteArray &raw)
{
    const int count = raw.size() / static_cast<int>(sizeof(float));
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; i++) {
        float v;
        std::memcpy(&v, raw.constData() + i * static_cast<int>(sizeof(float)), sizeof v);
        const float level = std::isfinite(v) ? std::round(128.0f + 128.0f * v) : 128.0f;
        bytes[i] = static_cast<char>(std::clamp(level, 0.0f, 255.0f));
    }
    return bytes;
}

// A recording read into memory, ready to be played through its receiver.
struct LoadedRecording
{
    QByteArray iq;                   // --iq: the dongle's bytes
    std::vector<std::int16_t> sound; // --wav: the sound card's samples
    long long samples = 0;
    double seconds = 0;
};

// Reads the recording named by options; an error text when it cannot be used.
QString loadRecording(const DemodOptions &options, QFile &file, LoadedRecording *recording)
{
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray raw = file.readAll();
    if (options.recording == Recording::Wav) {
        QString error;
        if (!readSoundCardWav(raw, &recording->sound, &error))
            return error;
        recording->samples = static_cast<long long>(recording->sound.size());
        recording->seconds = static_cast<double>(recording->samples) / wavSampleRate;
    } else {
        recording->iq = options.format == IqFormat::Cf32 ? dongleBytesFromFloats(raw) : raw;
        recording->samples = recording->iq.size() / 2;
        recording->seconds = static_cast<double>(recording->samples) / iqSampleRate;
    }
    return {};
}

// Plays a recording through a receiver wired to decoder, counting the packets the receiver
// hands on in *packets; returns when the decoder has handled the last of them.
using Player =
    std::function<void(PacketDecoder *decoder, SatelliteChanger &satelliteChanger, int *packets)>;

// The RTL-SDR receiver over the recorded dongle bytes, played from its own reading thread while
// this thread runs the event loop.
Player sdrPlayer(const QByteArray &iq, const QDateTime &start, const DemodOptions &options)
{
    return [&iq, start, &options](PacketDecoder *decoder, SatelliteChanger &satelliteChanger,
                                  int *packets) {
        const auto backend = std::make_shared<SdrReplayBackend>(
            iq, QStringList{options.input}, SdrReplayBackend::AtEnd::Finish, start);
        SDRThread receiver(decoder, backend);
        QObject::connect(&satelliteChanger, &SatelliteChanger::newBaseFrequency, &receiver,
                         &SDRThread::newBaseFrequencySlot);
        QObject::connect(&receiver, &SDRThread::decodablePacketReceivedSignal,
                         [packets] { ++*packets; });
        backend->setAfterEachBuffer(settleAfterEachBuffer(
            &receiver, decoder, SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE));
        backend->setAfterReading([] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        });
        receiver.start();
        receiver.refreshSdrDevices();
        receiver.startReading(0, 0, 0, static_cast<float>(options.df), false);
        QCoreApplication::exec();
    };
}

// The sound card's demodulator thread, handed one second of samples at a time by this thread,
// which takes the place of the program's GUI thread.
Player soundCardPlayer(const std::vector<std::int16_t> &sound, const QDateTime &start)
{
    return [&sound, start](PacketDecoder *decoder, SatelliteChanger &, int *packets) {
        registerAudioTypes();
        AudioInDemodulatorThread receiver(decoder, start);
        AudioInDemodulator *demodulator = receiver.demodulator();
        QObject::connect(demodulator, &AudioInDemodulator::dataReady, &receiver,
                         [packets] { ++*packets; });
        receiver.start();
        // The decoder's new packet length reaches the demodulator through the thread object.
        const std::function<void()> settle = settleReplay(
            {demodulator}, decoder, {&receiver, demodulator}, wavSampleRate, wavSampleRate);
        // The demodulator takes whole seconds only: the last one is completed with silence, as
        // on the air the sound goes on after the recording ends.
        for (size_t at = 0; at < sound.size(); at += wavSampleRate) {
            const size_t count = std::min(sound.size() - at, size_t{wavSampleRate});
            auto *block = new std::int16_t[wavSampleRate]();
            std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(at), count, block);
            receiver.demodulate(block, wavSampleRate);
            settle();
        }
    };
}

// Plays the recording into the decoder (wired as at start-up, rows as JSON lines on standard
// output); returns the number of packets the receiver found.
int replay(const WorkFolders &folders, const DemodOptions &options, const Player &play)
{
    CliDecoder station("demod", folders, options.selectSatellite);
    int packets = 0;
    play(station.decoder(), station.satelliteChanger(), &packets);
    return packets;
}

} // namespace

const char *demodUsageText()
{
    return "  demod --iq FILE [--format cu8|cf32] [--df HZ] [--satellite tarn1|tarnp|hux1]\n"
           "        [--workdir DIR] [--start ISO8601]\n"
           "               replay an IQ recording of 250000 complex samples per second (cu8:\n"
           "               unsigned 8-bit I/Q as the RTL-SDR dongle delivers it, the default;\n"
           "               cf32: 32-bit float pairs within -1 .. 1) through the SDR receiver,\n"
           "               correcting a carrier offset of HZ, into the decoder.\n"
           "  demod --wav FILE [--satellite tarn1|tarnp|hux1] [--workdir DIR] [--start ISO8601]\n"
           "               replay a sound-card recording (WAV, 16-bit PCM, one channel, 44100 Hz,\n"
           "               tones around 1500 Hz at 1250 bit/s) through the sound-card\n"
           "               demodulator, one second at a time, into the decoder.\n"
           "               Both: packets are stamped by their position from the start time\n"
           "               (default: the file's modification time less its duration). Prints\n"
           "               every packet row as one JSON line, then a summary on standard error.\n";
}

int runDemodCommand(const QStringList &arguments)
{
    DemodOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("demod", usageError, demodUsageText());

    // The input is named relative to the folder the tool was started in.
    QFile input(options.input);
    LoadedRecording recording;
    const QString loadError = loadRecording(options, input, &recording);
    if (!loadError.isEmpty())
        return reportUnreadableInput("demod", options.input, loadError);
    const QDateTime start = options.start.isValid()
                                ? options.start
                                : QFileInfo(input).lastModified().toUTC().addMSecs(
                                      -std::llround(recording.seconds * 1000));
    const Player play = options.recording == Recording::Wav
                            ? soundCardPlayer(recording.sound, start)
                            : sdrPlayer(recording.iq, start, options);

    int packets = 0;
    double cpuSeconds = 0;
    const int status = runInWorkFolder("demod", options.workDir, [&](const WorkFolders &folders) {
        const std::clock_t cpuStart = std::clock();
        packets = replay(folders, options, play);
        cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    });
    if (status != 0)
        return status;

    QTextStream(stderr) << "samples: " << recording.samples
                        << ", seconds: " << QString::number(recording.seconds, 'f', 3)
                        << ", packets: " << packets
                        << ", CPU seconds: " << QString::number(cpuSeconds, 'f', 3) << '\n';
    return 0;
}
