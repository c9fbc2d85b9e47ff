/*
 * Runs the headless "demod" command. It parses the options, reads the whole IQ recording into
 * memory (turning cf32 floats into the dongle's unsigned bytes) and works out a start time. It
 * then replays the recording through the same SDR receiver and decoder chain the program uses,
 * inside the work folder. Packet rows go to standard output, and the event loop runs until the
 * replay backend has read the whole file; a summary of samples, duration, packets and CPU time
 * follows on standard error.
 */
#include "demodcommand.h"

#include "clioptions.h"
#include "decoderchain.h"
#include "logger.h"
#include "packetdecoder.h"
#include "packetrowwriter.h"
#include "replaysettling.h"
#include "satellitechanger.h"
#include "sdrreplaybackend.h"
#include "sdrthread.h"
#include "sdrworker.h"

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

namespace {

// Complex samples per second of the recording; it turns byte counts into seconds and bounds --df
// at half of it, 125000 Hz.
constexpr double sampleRate = 250000.0;

enum class IqFormat { Cu8, Cf32 };

struct DemodOptions
{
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
    // The parser takes the first element as the program name, so "demod" is put in front of the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("demod")} + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
    // --wav is declared only so it is refused with its own message rather than as an unknown
    // option.
    if (parser.isSet(wav))
        return QStringLiteral("--wav is not available yet: the sound-card path is not built in");
    if (!parser.isSet(iq))
        return QStringLiteral("no recording given (--iq FILE)");
    options.input = parser.value(iq);

    if (parser.isSet(format)) {
        const QString name = parser.value(format);
        // Without --format the default cu8 stays; any name but cf32 or cu8 is refused.
        if (name == QLatin1String("cf32"))
            options.format = IqFormat::Cf32;
        else if (name != QLatin1String("cu8"))
            return QStringLiteral("unknown format \"%1\" (cu8 or cf32)").arg(name);
    }
    if (parser.isSet(df)) {
        bool ok = false;
        options.df = parser.value(df).toInt(&ok);
        // toInt refuses fractions such as "12.5"; --df -130000 parses but is refused, since its
        // magnitude exceeds 125000.
        if (!ok || std::abs(options.df) > static_cast<int>(sampleRate / 2))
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
        // Kept in UTC, like the default start taken from the file's time.
        options.start = options.start.toUTC();
    }
    return {};
}

// Float pairs within -1 .. 1 as the dongle's bytes: 128 + 128 v, rounded and limited to 0 .. 255.
QByteArray dongleBytesFromFloats(const QByteArray &raw)
{
    // A trailing partial float is ignored. Each float becomes one byte: 0.5 gives 192, -1 gives 0,
    // and 1 gives 256, clamped to 255; NaN and infinities give the midpoint 128.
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

struct Replay
{
    // Complex samples replayed, two bytes each.
    long long samples = 0;
    // One per decodablePacketReceivedSignal from the receiver.
    int packets = 0;
};

// Plays iq through the receiver into the decoder; returns when the last row is written.
Replay replay(const QByteArray &iq, const QDateTime &start, const WorkFolders &folders,
              const DemodOptions &options)
{
    SatelliteChanger satelliteChanger;
    QObject::connect(&satelliteChanger, &SatelliteChanger::newFilePrefix, &Logger::instance(),
                     &Logger::changePrefix);
    DecoderChain chain(folders, satelliteChanger);
    PacketRowWriter rowWriter(stdout);
    QObject::connect(chain.decoder(), &PacketDecoder::newPacket, &rowWriter,
                     &PacketRowWriter::writeRow);
    // The satellite is chosen only after the logger, the chain and the row writer are connected,
    // so its prefix and satellite reach all of them.
    if (options.selectSatellite)
        options.selectSatellite(satelliteChanger);

    const auto backend = std::make_shared<SdrReplayBackend>(
        iq, QStringList{options.input}, SdrReplayBackend::AtEnd::Finish, start);
    SDRThread receiver(chain.decoder(), backend);
    QObject::connect(&satelliteChanger, &SatelliteChanger::newBaseFrequency, &receiver,
                     &SDRThread::newBaseFrequencySlot);
    Replay result;
    // Two bytes per complex sample, as cu8 or as converted cf32 bytes.
    result.samples = iq.size() / 2;
    QObject::connect(&receiver, &SDRThread::decodablePacketReceivedSignal,
                     [&result] { result.packets++; });
    backend->setAfterEachBuffer(settleAfterEachBuffer(&receiver, chain.decoder(),
                                                    SDRWorker::readBufferSamples, FSK_SDR_SAMPLE_RATE));
    // The quit is queued on the application object, so exec returns only after the events posted
    // before it have been handled.
    backend->setAfterReading([] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    });
    receiver.start();
    receiver.refreshSdrDevices();
    receiver.startReading(0, 0, 0, static_cast<float>(options.df), false);
    // Blocks until the quit queued once the backend has read the whole file.
    QCoreApplication::exec();
    return result;
}

} // namespace

const char *demodUsageText()
{
    return "  demod --iq FILE [--format cu8|cf32] [--df HZ] [--satellite tarn1|tarnp|hux1]\n"
           "        [--workdir DIR] [--start ISO8601]\n"
           "               replay an IQ recording of 250000 complex samples per second (cu8:\n"
           "               unsigned 8-bit I/Q as the RTL-SDR dongle delivers it, the default;\n"
           "               cf32: 32-bit float pairs within -1 .. 1) through the SDR receiver,\n"
           "               correcting a carrier offset of HZ, into the decoder. Packets are\n"
           "               stamped by their position from the start time (default: the file's\n"
           "               modification time less its duration). Prints every packet row as one\n"
           "               JSON line, then a summary on standard error. (--wav: not available\n"
           "               yet.)\n";
}

int runDemodCommand(const QStringList &arguments)
{
    DemodOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("demod", usageError, demodUsageText());

    // The input is named relative to the folder the tool was started in.
    QFile input(options.input);
    if (!input.open(QIODevice::ReadOnly))
        return reportUnreadableInput("demod", options.input, input.errorString());
    const QByteArray raw = input.readAll();
    // The recording is held whole in memory, so a cf32 file briefly needs its float bytes and the
    // converted bytes together.
    const QByteArray iq = options.format == IqFormat::Cf32 ? dongleBytesFromFloats(raw) : raw;
    // A 5,000,000-byte cu8 file holds 2,500,000 complex samples, which is 10 seconds at 250000 per
    // second.
    const double seconds = static_cast<double>(iq.size() / 2) / sampleRate;
    // Without --start, a 10-second file last modified at 12:00:10 UTC is taken to start at
    // 12:00:00.
    const QDateTime start = options.start.isValid()
        ? options.start
        : QFileInfo(input).lastModified().toUTC().addMSecs(-std::llround(seconds * 1000));

    Replay result;
    double cpuSeconds = 0;
    // The clock brackets only the replay, not the reading or conversion of the file.
    const int status = runInWorkFolder("demod", options.workDir, [&](const WorkFolders &folders) {
        const std::clock_t cpuStart = std::clock();
        result = replay(iq, start, folders, options);
        cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    });
    // When the work folder cannot be used, no summary is printed and its status is returned.
    if (status != 0)
        return status;

    QTextStream(stderr) << "samples: " << result.samples << ", seconds: " << QString::number(seconds, 'f', 3)
        << ", packets: " << result.packets << ", CPU seconds: "
        << QString::number(cpuSeconds, 'f', 3) << '\n';
    return 0;
}
