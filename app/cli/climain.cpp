/*
 * Parses the headless tool's first argument and hands the rest to the matching command runner.
 * Help and version are answered here, and every other word is a usage error. Usage errors print
 * the combined help on standard error and return exitUsage, while --help prints it on standard
 * output and returns 0.
 */
#include "climain.h"

#include "buildsettings.h"
#include "clioptions.h"
#include "decodecommand.h"
#include "demodcommand.h"
#include "historycommand.h"
#include "passescommand.h"
#include "receivecommand.h"
#include "stationcommand.h"
#include "trackcommand.h"
#include "uploadcommand.h"

#include <QStringList>
#include <QTextStream>

namespace {

// The general help text followed by each command's own part, in the order the commands are listed.
QString usageText()
{
    return QStringLiteral(
               "Usage: tarngnd-cli [--help] [--version] COMMAND [OPTIONS]\n"
               "\n"
               "Headless tools of the TARN-1 ground-station client. They run the same\n"
               "receiving, decoding and logging code as the program and print results on\n"
               "standard output; diagnostics go to standard error and the daily log file.\n"
               "\n"
               "Options:\n"
               "  --help       show this text and exit\n"
               "  --version    show the version and exit\n"
               "\n"
               "Commands:\n") +
           QLatin1String(decodeUsageText()) + QLatin1String(demodUsageText()) +
           QLatin1String(trackUsageText()) + QLatin1String(passesUsageText()) +
           QLatin1String(receiveUsageText()) + uploadUsageText() +
           QLatin1String(historyUsageText()) + QLatin1String(stationUsageText());
}

} // namespace

int runCommandLineTool(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Drops the program name. For example, {"tarngnd-cli", "decode", "a.txt"} becomes {"decode",
    // "a.txt"}, so the command is "decode" and its runner receives {"a.txt"}.
    const QStringList args = arguments.mid(1);

    // With no arguments at all, this counts as a usage error and not as a request for help.
    if (args.isEmpty()) {
        err << usageText();
        return exitUsage;
    }
    const QString &command = args.first();
    // Only the first word is checked here, so "decode --help" reaches the decode command's own
    // parser instead.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usageText();
        return 0;
    }
    if (command == QLatin1String("--version")) {
        out << "tarngnd-cli " << BuildSettings::version << '\n';
        return 0;
    }
    if (command == QLatin1String("decode"))
        return runDecodeCommand(args.mid(1));
    if (command == QLatin1String("demod"))
        return runDemodCommand(args.mid(1));
    if (command == QLatin1String("track"))
        return runTrackCommand(args.mid(1));
    if (command == QLatin1String("passes"))
        return runPassesCommand(args.mid(1));
    if (command == QLatin1String("receive"))
        return runReceiveCommand(args.mid(1));
    if (command == QLatin1String("upload"))
        return runUploadCommand(args.mid(1));
    if (command == QLatin1String("history"))
        return runHistoryCommand(args.mid(1));
    if (command == QLatin1String("station"))
        return runStationCommand(args.mid(1));
    // Anything else lands here, unknown options such as "-v" included, and returns status 2.
    err << "tarngnd-cli: unknown command or option \"" << command << "\"\n\n" << usageText();
    return exitUsage;
}
