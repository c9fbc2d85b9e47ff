/*
 * Implements the passes command on top of runOrbitCommand. readOptions checks --days and --count
 * into a PassesOptions, and printPasses, run with the predictor's clock at --start, prints one
 * compact JSON line per pass.
 */
#include "passescommand.h"

#include "clioptions.h"
#include "orbitoptions.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

struct PassesOptions
{
    // Used when --count or --days is not given.
    int count = 5;
    double days = 10;
};

QString readOptions(const QCommandLineParser &parser, PassesOptions &options)
{
    const QString days = parser.value(QStringLiteral("days"));
    // Zero, negative and over-366 values are refused; 366 itself passes.
    if (parser.isSet(QStringLiteral("days")) &&
        (!optionNumber(days, &options.days) || options.days <= 0 || options.days > 366))
        return QStringLiteral("--days takes a number of days up to 366, not \"%1\"").arg(days);
    return readCount(parser, &options.count);
}

int printPasses(OrbitPredictor &predictor, const PassesOptions &options)
{
    QTextStream out(stdout);
    // now() is --start, since loadOrbit froze the clock there.
    for (const Pass &pass : predictor.passes(predictor.now(), options.count, options.days)) {
        const QJsonObject row{
            {QStringLiteral("aos"), OrbitPredictor::isoTime(pass.aos)},
            {QStringLiteral("aos_azimuth"), pass.aosAzimuthDeg},
            {QStringLiteral("max_elevation"), pass.maxElevationDeg},
            {QStringLiteral("max_elevation_time"), OrbitPredictor::isoTime(pass.maxElevationTime)},
            {QStringLiteral("los"), OrbitPredictor::isoTime(pass.los)},
            {QStringLiteral("los_azimuth"), pass.losAzimuthDeg}};
        out << QJsonDocument(row).toJson(QJsonDocument::Compact) << '\n';
    }
    // The passes already found are flushed before the failure check, so a search that stops still
    // leaves them on standard output while the status is 1.
    out.flush();
    if (predictor.searchFailed()) {
        QTextStream(stderr) << "tarngnd-cli passes: the search stopped: the element set gives no "
                               "finite position, or no horizon crossing was found\n";
        return exitInputUnreadable;
    }
    return 0;
}

} // namespace

const char *passesUsageText()
{
    return "  passes --tle FILE --norad N [--lat DEG] [--lon DEG_WEST] [--alt M] --start ISO8601\n"
           "         [--count K] [--days D]\n"
           "               the next K passes (default 5) of satellite N over the station from\n"
           "               --start (a pass in progress first), searched up to D days ahead\n"
           "               (default 10): one JSON line each with aos, aos_azimuth, max_elevation,\n"
           "               max_elevation_time, los and los_azimuth (UTC, milliseconds)\n";
}

int runPassesCommand(const QStringList &arguments)
{
    PassesOptions options;
    // Both lambdas capture options by reference: readExtras fills it while parsing and work reads
    // it later, which holds because runOrbitCommand calls both before this function returns.
    return runOrbitCommand(
        "passes", arguments, passesUsageText(),
        {{QStringLiteral("count"), QString(), QStringLiteral("K")},
         {QStringLiteral("days"), QString(), QStringLiteral("D")}},
        [&options](const QCommandLineParser &parser) { return readOptions(parser, options); },
        [&options](OrbitPredictor &predictor, const OrbitOptions &) {
            return printPasses(predictor, options);
        });
}
