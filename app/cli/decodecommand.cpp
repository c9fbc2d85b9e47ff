/*
 * Runs the decode command. It parses the options into DecodeOptions, opens the input in the
 * starting folder, then changes into the working folder. There a CliDecoder is built, and a
 * PacketLineFeeder pushes the input's lines into its decoder while the event loop runs. The
 * feeder's finished signal quits the loop. CliDecoder's destructor then waits for the last packets
 * before the command returns.
 */
#include "decodecommand.h"

#include "clidecoder.h"
#include "clioptions.h"
#include "packetlinefeeder.h"
#include "workfolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// The defaults are no satellite (an empty selection, so only sync frames come out), receiver
// entry, the current folder, and standard input.
struct DecodeOptions
{
    SatelliteSelection selectSatellite;
    PacketLineFeeder::Entry entry = PacketLineFeeder::Entry::Receiver;
    QString workDir = QStringLiteral(".");
    QString input = QStringLiteral("-");
};

// Fills options; an error text for a usage error.
QString parseOptions(const QStringList &arguments, DecodeOptions &options)
{
    const QCommandLineOption satellite(QStringLiteral("satellite"), QString(),
                                       QStringLiteral("NAME"));
    const QCommandLineOption manual(QStringLiteral("manual"));
    const QCommandLineOption workDir(QStringLiteral("workdir"), QString(), QStringLiteral("DIR"));
    QCommandLineParser parser;
    parser.addOptions({satellite, manual, workDir});
    // QCommandLineParser treats its first item as the program name, so "decode" is put in front.
    if (!parser.parse(QStringList{QStringLiteral("decode")} + arguments))
        return parser.errorText();
    if (parser.positionalArguments().size() > 1)
        return QStringLiteral("more than one input file given");

    if (parser.isSet(satellite)) {
        const QString error = satelliteFromOption(parser.value(satellite), &options.selectSatellite);
        if (!error.isEmpty())
            return error;
    }
    if (parser.isSet(manual))
        options.entry = PacketLineFeeder::Entry::ManualInput;
    if (parser.isSet(workDir))
        options.workDir = parser.value(workDir);
    // With no positional argument, input stays "-".
    if (!parser.positionalArguments().isEmpty())
        options.input = parser.positionalArguments().constFirst();
    return {};
}

bool openInput(QFile &file, const QString &name)
{
    // "-" means standard input; QFile wraps the already open stream instead of opening a file by
    // name.
    if (name == QLatin1String("-"))
        return file.open(stdin, QIODevice::ReadOnly | QIODevice::Text);
    file.setFileName(name);
    return file.open(QIODevice::ReadOnly | QIODevice::Text);
}

// Decodes every packet line of input in workFolders; returns when the last row is written.
void decode(QFile &input, const WorkFolders &folders, const DecodeOptions &options)
{
    // This is destroyed only after exec returns, so its destructor's wait for the decoder thread
    // runs once feeding is done.
    CliDecoder station("decode", folders, options.selectSatellite);
    PacketLineFeeder feeder(&input, station.decoder(), options.entry);
    // With a queued connection, quit is posted to the running loop rather than called from inside
    // the feeder's emit.
    QObject::connect(&feeder, &PacketLineFeeder::finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // Feeding starts only once exec's loop is running. Even an empty input, which finishes at
    // once, then quits a loop that is already running.
    QTimer::singleShot(0, &feeder, &PacketLineFeeder::feedNext);
    QCoreApplication::exec();
}

} // namespace

const char *decodeUsageText()
{
    return "  decode [--satellite tarn1|tarnp|hux1] [--manual] [--workdir DIR] [FILE|-]\n"
           "               decode the packet lines of FILE (standard input when absent or \"-\");\n"
           "               the packet is the last space-separated field of a line, so lines of\n"
           "               a packets file work as well as bare upper-case hex strings. Each\n"
           "               packet goes to the decoder as from a receiver (source \"CLI\"), or\n"
           "               with --manual as typed into \"Load packets\" (source \"MANUAL\").\n"
           "               Packets are built for the --satellite chosen (without one, only\n"
           "               sync frames come out). Prints every packet row as one JSON line;\n"
           "               the packets file, logs and downloads go under DIR (default: the\n"
           "               current folder).\n";
}

int runDecodeCommand(const QStringList &arguments)
{
    DecodeOptions options;
    const QString usageError = parseOptions(arguments, options);
    if (!usageError.isEmpty())
        return reportUsageError("decode", usageError, decodeUsageText());

    // The input is named relative to the folder the tool was started in.
    QFile input;
    // On failure the working folder is neither created nor entered, and QFile's error text is
    // reported with status 1.
    if (!openInput(input, options.input))
        return reportUnreadableInput("decode", options.input, input.errorString());
    // Returns 0 after decoding, or 1 when the working folder cannot be used.
    return runInWorkFolder("decode", options.workDir,
                           [&](const WorkFolders &folders) { decode(input, folders, options); });
}
