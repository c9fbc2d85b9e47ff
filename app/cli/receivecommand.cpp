/*
 * Implements the receive command. parseOptions picks exactly one source from the sourceOptions
 * table and keeps a factory for it; receive then wires that source to a CliDecoder inside the work
 * folder. A local event loop runs until the source ends, the --seconds timer fires or a stop
 * signal arrives, and each of these sets the exit status through one end lambda. The source starts
 * only after the decoder's start-up reset. After the loop the source is stopped and the decoder
 * drained, so what was received reaches the output.
 */
#include "receivecommand.h"

#include "clidecoder.h"
#include "clioptions.h"
#include "gndreceivesource.h"
#include "packetdecoder.h"
#include "stopsignals.h"
#include "tarnradioreceivesource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The receivers the command can run, one chosen by its option.
struct SourceOption
{
    // Registered with the parser and looked up again through this same option.
    QCommandLineOption option;
    // value: the option's; baudRate: --baud's, empty when not given.
    QString (*read)(const QString &value, const QString &baudRate, ReceiveSourceFactory *factory);
};

// Built once on first use; sourceNames and parseOptions both walk it in this order.
const std::vector<SourceOption> &sourceOptions()
{
    static const std::vector<SourceOption> options{
        {QCommandLineOption(QStringLiteral("gnd"), QString(), QStringLiteral("HOST:PORT")),
         gndSourceFromOption},
        {QCommandLineOption(QStringLiteral("tarnradio"), QString(), QStringLiteral("PORT")),
         tarnRadioSourceFromOption},
    };
    return options;
}

struct ReceiveOptions
{
    ReceiveSourceFactory makeSource;
    SatelliteSelection selectSatellite;
    QString workDir = QStringLiteral(".");
    double seconds = 0; // 0: no limit
    ReceiverKind receiver = ReceiverKind::Standard;
};

// Produces text such as "--gnd HOST:PORT or --tarnradio PORT" for the one-source message.
QString sourceNames()
{
    QStringList names;
    for (const SourceOption &source : sourceOptions())
        names << QStringLiteral("--%1 %2").arg(source.option.names().first(),
                                               source.option.valueName());
    return names.join(QStringLiteral(" or "));
}

// Fills options; an error text for a usage error.
QString parseOptions(const QStringList &arguments, ReceiveOptions &options)
{
    const QCommandLineOption satellite(QStringLiteral("satellite"), QString(),
                                       QStringLiteral("NAME"));
    const QCommandLineOption workDir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("N"));
    const QCommandLineOption baud(QStringLiteral("baud"), QString(), QStringLiteral("RATE"));
    const QCommandLineOption receiver(QStringLiteral("receiver"), QString(),
                                      QStringLiteral("KIND"));
    QCommandLineParser parser;
    parser.addOptions({satellite, workDir, seconds, baud, receiver});
    for (const SourceOption &source : sourceOptions())
        parser.addOption(source.option);
    // "receive" goes first as the program name, which QCommandLineParser skips.
    if (!parser.parse(QStringList{QStringLiteral("receive")} + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"")
            .arg(parser.positionalArguments().first());

    const SourceOption *chosen = nullptr;
    for (const SourceOption &source : sourceOptions()) {
        if (!parser.isSet(source.option))
            continue;
        // A second source, or the same source given twice, gets the same message as no source at
        // all.
        if (chosen || parser.values(source.option).size() > 1)
            return QStringLiteral("give one source (%1)").arg(sourceNames());
        chosen = &source;
    }
    if (!chosen)
        return QStringLiteral("give one source (%1)").arg(sourceNames());
    // --baud's value is passed even when --baud is absent, as an empty string, and the source's
    // reader decides what that means.
    const QString sourceError =
        chosen->read(parser.value(chosen->option), parser.value(baud), &options.makeSource);
    if (!sourceError.isEmpty())
        return sourceError;

    if (parser.isSet(satellite)) {
        const QString error =
            satelliteFromOption(parser.value(satellite), &options.selectSatellite);
        if (!error.isEmpty())
            return error;
    }
    if (parser.isSet(workDir))
        options.workDir = parser.value(workDir);
    if (parser.isSet(receiver)) {
        const QString error = receiverFromOption(parser.value(receiver), &options.receiver);
        if (!error.isEmpty())
            return error;
    }
    if (parser.isSet(seconds)) {
        bool ok = false;
        options.seconds = parser.value(seconds).toDouble(&ok);
        // The upper bound keeps seconds times 1000 within an int for QTimer: 2.5 gives 2500 ms,
        // while more than about 2147483 seconds is refused.
        if (!ok || !std::isfinite(options.seconds) || options.seconds <= 0 ||
            options.seconds > std::numeric_limits<int>::max() / 1000.0)
            return QStringLiteral("--seconds takes a positive number, not \"%1\"")
                .arg(parser.value(seconds));
    }
    return {};
}

// Waits until the decoder has handled every packet handed to it, then writes the rows it made.
void drain(PacketDecoder *decoder)
{
    // The blocking call returns only once the decoder's thread has run this empty call, after
    // every packet queued before it. The decoder must live in another thread, since a blocking
    // queued call into the calling thread would never return.
    QMetaObject::invokeMethod(
        decoder, [] {}, Qt::BlockingQueuedConnection);
    // The rows the decoder emitted meanwhile are queued to this thread; this delivers them to
    // their receivers before returning.
    QCoreApplication::sendPostedEvents();
}

// Runs the source into the decoder until it ends, the time is up or a stop signal comes; returns
// the exit status.
int receive(const WorkFolders &folders, const ReceiveOptions &options)
{
    CliDecoder station("receive", folders, options.selectSatellite);
    const std::unique_ptr<ReceiveSource> source = options.makeSource(station, options.receiver);
    QEventLoop loop;
    int status = 0;
    // Every ending path goes through here, so status is set by whichever ending quit the loop.
    const auto end = [&loop, &status](int exitStatus) {
        status = exitStatus;
        loop.quit();
    };
    QObject::connect(source.get(), &ReceiveSource::ended, &loop, end);

    QTimer timeUp;
    timeUp.setSingleShot(true);
    QObject::connect(&timeUp, &QTimer::timeout, &loop, [&source, &end] {
        // An empty reason means the source is receiving, so the time limit is an ordinary end with
        // status 0.
        const QString reason = source->notReceivingReason();
        if (reason.isEmpty())
            return end(0);
        QTextStream(stderr) << "tarngnd-cli receive: " << reason << '\n';
        end(exitInputUnreadable);
    });
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::received, &loop, [&end] { end(0); });

    // The source starts once the decoder has set the receivers to sync frames (its start-up
    // reset), as the program's receivers are started by the user after start-up.
    auto startOnReset = std::make_shared<QMetaObject::Connection>();
    *startOnReset = QObject::connect(
        station.decoder(), &PacketDecoder::newPacketLength, source.get(), [&, startOnReset] {
            // The connection sits in a shared pointer so the slot can disconnect itself, which
            // starts the source on the first reset only.
            QObject::disconnect(*startOnReset);
            source->start();
            // The timer starts together with the source, so --seconds counts from the start, not
            // from the launch of the command.
            if (options.seconds > 0)
                timeUp.start(static_cast<int>(std::lround(options.seconds * 1000)));
        });
    loop.exec();
    // Disconnected again in case the loop ended before any reset came.
    QObject::disconnect(*startOnReset);
    // Stopping first lets the last received data reach the decoder, and drain then waits for it
    // and writes the rows it produced.
    source->stop();
    drain(station.decoder());
    return status;
}

} // namespace

const char *receiveUsageText()
{
    return "  receive --gnd HOST[:PORT] | --tarnradio PORT [--baud 115200]\n"
           "        [--satellite tarn1|tarnp|hux1] [--workdir DIR] [--seconds N]\n"
           "        [--receiver standard|soft]\n"
           "               receive live through the program's receivers: --gnd connects to\n"
           "               the ground-station server at HOST (port 1111 when left out), which\n"
           "               relays the packets its receiver decodes; --tarnradio runs the\n"
           "               TARNRADIO receiver on the serial port PORT (115200 baud; a listed\n"
           "               name such as ttyUSB0, or a device path: /dev/ttyUSB0, a\n"
           "               /dev/serial/by-id link, a pseudo-terminal), tuned to the\n"
           "               satellite. Either is told each data rate and packet length the\n"
           "               decoder expects. Prints every packet row as one JSON line until the\n"
           "               source ends (the server closes the connection, the port goes away),\n"
           "               N seconds after it starts (for --gnd: starts to connect), or\n"
           "               SIGINT/SIGTERM; a source that cannot be used (or is not receiving\n"
           "               when the time is up) ends it with status 1. The\n"
           "               packets file, logs and downloads go under DIR. --receiver chooses the\n"
           "               demodulator of a source that demodulates; the server and TARNRADIO\n"
           "               hand on frames their own receivers decoded.\n";
}

int runReceiveCommand(const QStringList &arguments)
{
    ReceiveOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("receive", usageError, receiveUsageText());
    int status = 0;
    const int folderStatus =
        runInWorkFolder("receive", options.workDir,
                        [&](const WorkFolders &folders) { status = receive(folders, options); });
    // A non-zero status from the work folder wins over the command's own.
    return folderStatus != 0 ? folderStatus : status;
}
