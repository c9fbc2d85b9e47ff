/*
 * Turns the shared orbit options into an OrbitOptions and a ready OrbitPredictor for the orbit
 * commands. runOrbitCommand parses the common options and the command's extra ones in one
 * QCommandLineParser. It checks them in this order: parse errors, then the common options, then
 * the extra ones. Only when all pass does it open the element file, so a usage error (status 2)
 * comes before any file is read. loadOrbit matches the catalogue number in the file, gives the
 * predictor the element lines and the station, and freezes its clock at --start. It then refuses a
 * decayed or never-visible satellite with status 1, and only after that does the command's work
 * run against the predictor.
 */
#include "orbitoptions.h"

#include "clioptions.h"
#include "passpredictor.h"
#include "predictercontroller.h"
#include "tlecatalogue.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cmath>

namespace {

// Every orbit failure after parsing ends here with exitInputUnreadable, the status 1 of the
// header, and the message names the command.
int reportOrbitError(const char *command, const QString &text)
{
    QTextStream(stderr) << "tarngnd-cli " << command << ": " << text << '\n';
    return exitInputUnreadable;
}

// Fills options from a parser that has parsed; an error text for a usage error. A --start
// without a zone is UTC.
QString orbitOptionsFrom(const QCommandLineParser &parser, OrbitOptions *options)
{
    // Checked first, so a stray word is reported before any missing option.
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"")
            .arg(parser.positionalArguments().first());
    if (!parser.isSet(QStringLiteral("tle")) || !parser.isSet(QStringLiteral("norad")) ||
        !parser.isSet(QStringLiteral("start")))
        return QStringLiteral("--tle, --norad and --start are needed");
    options->tleFile = parser.value(QStringLiteral("tle"));

    bool ok = false;
    // toLong refuses text that is not a whole number; a negative number is refused here as well,
    // while 0 passes.
    options->norad = parser.value(QStringLiteral("norad")).toLong(&ok);
    if (!ok || options->norad < 0)
        return QStringLiteral("--norad takes a catalogue number, not \"%1\"")
            .arg(parser.value(QStringLiteral("norad")));

    // The station starts from DefaultStation, and each of --lat, --lon and --alt replaces only its
    // own part.
    options->latitude = DefaultStation::latitude;
    options->longitudeWest = DefaultStation::longitudeWest;
    options->altitude = DefaultStation::altitude;
    const QString lat = parser.value(QStringLiteral("lat"));
    // optionNumber keeps NaN and infinities out, and the bound is inclusive: 90 and -90 pass, 90.5
    // does not.
    if (parser.isSet(QStringLiteral("lat")) &&
        (!optionNumber(lat, &options->latitude) || std::fabs(options->latitude) > 90))
        return QStringLiteral("--lat takes degrees North within +-90, not \"%1\"").arg(lat);
    const QString lon = parser.value(QStringLiteral("lon"));
    if (parser.isSet(QStringLiteral("lon")) &&
        (!optionNumber(lon, &options->longitudeWest) || std::fabs(options->longitudeWest) > 180))
        return QStringLiteral("--lon takes degrees West within +-180, not \"%1\"").arg(lon);
    if (parser.isSet(QStringLiteral("alt"))) {
        const QString alt = parser.value(QStringLiteral("alt"));
        // toInt refuses fractions, so "12.5" is a usage error rather than 12 metres.
        options->altitude = alt.toInt(&ok);
        if (!ok || std::abs(options->altitude) > 10000)
            return QStringLiteral("--alt takes whole metres within +-10000, not \"%1\"").arg(alt);
    }

    const QString start = parser.value(QStringLiteral("start"));
    options->start = QDateTime::fromString(start, Qt::ISODateWithMs);
    if (!options->start.isValid())
        return QStringLiteral("--start takes an ISO 8601 time, not \"%1\"").arg(start);
    // A time with no zone parses as local time; setTimeSpec relabels the same wall-clock reading
    // as UTC instead of converting it, so 12:00 stays 12:00 UTC on any machine.
    if (options->start.timeSpec() == Qt::LocalTime)
        options->start.setTimeSpec(Qt::UTC);
    // An explicit offset is converted here, so 12:00+02:00 becomes 10:00 UTC and options.start is
    // always in UTC.
    options->start = options->start.toUTC();
    return {};
}

// Loads the element set and the station into predictor and sets its clock to --start; 0, or
// the exit status 1 with the reason on standard error.
int loadOrbit(const char *command, const OrbitOptions &options, OrbitPredictor &predictor)
{
    QFile file(options.tleFile);
    if (!file.open(QIODevice::ReadOnly))
        return reportUnreadableInput(command, options.tleFile, file.errorString());
    ElementLines lines;
    QString reason;
    // Each match result other than Found returns from the switch with status 1 and its own
    // message.
    switch (findElementLines(file.readAll(), options.norad, &lines, &reason)) {
    case CatalogueMatch::Missing:
        return reportOrbitError(command,
                                QStringLiteral("%1 holds no element set for catalogue number %2")
                                    .arg(options.tleFile)
                                    .arg(options.norad));
    case CatalogueMatch::Invalid:
        return reportOrbitError(command, QStringLiteral("the element set of %1 in %2 is not valid "
                                                        "(checksum, fixed columns or length)")
                                             .arg(options.norad)
                                             .arg(options.tleFile));
    case CatalogueMatch::NoOrbit:
        return reportOrbitError(command, QStringLiteral("the element set of %1 in %2 is no orbit: %3")
                                             .arg(options.norad)
                                             .arg(options.tleFile, reason));
    case CatalogueMatch::Found:
        break;
    }
    // satelliteStatus is read only once elements, station and clock are all set, and the decay
    // message names --start as the time it is judged at.
    predictor.loadElements(lines.first, lines.second);
    predictor.setObserver(options.latitude, options.longitudeWest, options.altitude);
    const qint64 startMs = options.start.toMSecsSinceEpoch();
    // The clock always returns --start, so predictor.now() in the command's work is the start
    // time, not the wall clock.
    predictor.setClock([startMs] { return startMs; });
    switch (predictor.satelliteStatus()) {
    case satelliteDecayed:
        return reportOrbitError(command, QStringLiteral("satellite %1 has decayed by %2")
                                             .arg(options.norad)
                                             .arg(options.start.toString(Qt::ISODate)));
    case satelliteNeverVisible:
        return reportOrbitError(command,
                                QStringLiteral("satellite %1 never rises above the horizon of "
                                               "the station at %2° N, %3° W")
                                    .arg(options.norad)
                                    .arg(options.latitude)
                                    .arg(options.longitudeWest));
    // Any other status counts as usable.
    default:
        return 0;
    }
}

} // namespace

bool optionNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

QString readCount(const QCommandLineParser &parser, int *count)
{
    // An absent --count is no error and leaves *count at the caller's default, such as 5 for
    // passes; 0, negatives and non-integers are usage errors.
    if (!parser.isSet(QStringLiteral("count")))
        return {};
    bool ok = false;
    *count = parser.value(QStringLiteral("count")).toInt(&ok);
    if (!ok || *count < 1)
        return QStringLiteral("--count takes a positive whole number, not \"%1\"")
            .arg(parser.value(QStringLiteral("count")));
    return {};
}

int runOrbitCommand(const char *command, const QStringList &arguments, const char *usage,
                    const QList<QCommandLineOption> &extraOptions,
                    const ExtraOptionsReader &readExtras, const OrbitWork &work)
{
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("tle"), QString(), QStringLiteral("FILE")},
                       {QStringLiteral("norad"), QString(), QStringLiteral("N")},
                       {QStringLiteral("lat"), QString(), QStringLiteral("DEG")},
                       {QStringLiteral("lon"), QString(), QStringLiteral("DEG_WEST")},
                       {QStringLiteral("alt"), QString(), QStringLiteral("M")},
                       {QStringLiteral("start"), QString(), QStringLiteral("ISO8601")}});
    // The extra options share this parser, so an unknown option of either set is a parse error.
    parser.addOptions(extraOptions);
    OrbitOptions options;
    QString error;
    // The command name goes first because QCommandLineParser takes the first element as the
    // program name; without it the first real argument would be dropped.
    if (!parser.parse(QStringList{QString::fromLatin1(command)} + arguments))
        error = parser.errorText();
    // The first non-empty error wins, and readExtras runs only when the common options were good.
    if (error.isEmpty())
        error = orbitOptionsFrom(parser, &options);
    if (error.isEmpty())
        error = readExtras(parser);
    if (!error.isEmpty())
        return reportUsageError(command, error, usage);
    // The predictor is built only after every usage check has passed.
    OrbitPredictor predictor;
    // A non-zero status from loadOrbit ends the command before work runs.
    if (const int status = loadOrbit(command, options, predictor))
        return status;
    return work(predictor, options);
}
