/*
 * Implements the track subcommand on top of runOrbitCommand. readOptions adds --step, --count and
 * --base to the shared orbit options. printSamples then sets the predictor's clock to each
 * sample's time in turn and prints that sample as one compact JSON line. Because the clock is
 * replaced before every computation, each look and each countdown is relative to its sample's
 * time, not to the wall clock.
 */
#include "trackcommand.h"

#include "clioptions.h"
#include "orbitoptions.h"
#include "satellitechanger.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>

namespace {

// Defaults: one sample, a one-second step, and tarn1BaseFrequencyHz as the base.
struct TrackOptions
{
    double stepSeconds = 1;
    int count = 1;
    double baseHz = tarn1BaseFrequencyHz;
};

QString readOptions(const QCommandLineParser &parser, TrackOptions &options)
{
    const QString step = parser.value(QStringLiteral("step"));
    // Checked only when given. Text, zero and negative values are all refused.
    if (parser.isSet(QStringLiteral("step")) &&
        (!optionNumber(step, &options.stepSeconds) || options.stepSeconds <= 0))
        return QStringLiteral("--step takes a positive number of seconds, not \"%1\"").arg(step);
    const QString base = parser.value(QStringLiteral("base"));
    // Whole hertz in (0, 4e9] fit the uint the base is later cast to. A value such as 437345000.5
    // is refused.
    if (parser.isSet(QStringLiteral("base")) &&
        (!optionNumber(base, &options.baseHz) || options.baseHz <= 0 || options.baseHz > 4e9 ||
         options.baseHz != std::floor(options.baseHz)))
        return QStringLiteral("--base takes whole hertz, not \"%1\"").arg(base);
    // readCount's error text, or an empty text, becomes the result.
    return readCount(parser, &options.count);
}

// One sample: the look at the clock's time and the tracking record, as one JSON line.
int printSamples(OrbitPredictor &predictor, const OrbitOptions &orbit, const TrackOptions &options)
{
    QTextStream out(stdout);
    const qint64 startMs = orbit.start.toMSecsSinceEpoch();
    for (int i = 0; i < options.count; i++) {
        // The offset is computed from i each time rather than added up. With a step of 0.3 s,
        // sample 10 lands at start + 3000 ms.
        const qint64 sampleMs = startMs + std::llround(i * options.stepSeconds * 1000);
        predictor.setClock([sampleMs] { return sampleMs; });
        predictor.computeAt(predictor.now());
        const double rangeRate = predictor.lastLook().rangeRateKmPerSecond;
        const TrackingData data = predictor.trackingData(static_cast<uint>(options.baseHz));
        // A non-finite value ends the run with exitInputUnreadable. Earlier samples have already
        // been printed and flushed.
        if (!std::isfinite(data.azimuth) || !std::isfinite(data.elevation) ||
            !std::isfinite(rangeRate)) {
            QTextStream(stderr) << "tarngnd-cli track: the element set gives no finite position at "
                                << OrbitPredictor::isoTime(predictor.now()) << '\n';
            return exitInputUnreadable;
        }
        const QJsonObject row{{QStringLiteral("time"), OrbitPredictor::isoTime(predictor.now())},
                              {QStringLiteral("azimuth"), data.azimuth},
                              {QStringLiteral("elevation"), data.elevation},
                              {QStringLiteral("range_rate"), rangeRate},
                              {QStringLiteral("doppler100"), data.doppler100},
                              {QStringLiteral("downlink_hz"), data.downlinkHz},
                              {QStringLiteral("uplink_hz"), data.uplinkHz},
                              {QStringLiteral("next_aos"), data.nextAos},
                              {QStringLiteral("next_los"), data.nextLos}};
        out << QJsonDocument(row).toJson(QJsonDocument::Compact) << '\n';
        // Flushed after every line, so a reader sees each sample as soon as it is made.
        out.flush();
    }
    return 0;
}

} // namespace

const char *trackUsageText()
{
    return "  track --tle FILE --norad N [--lat DEG] [--lon DEG_WEST] [--alt M] --start ISO8601\n"
           "        [--step S] [--count K] [--base HZ]\n"
           "               the tracking loop's numbers for satellite N of a TLE file, seen from\n"
           "               the station (default: the settings' default station; longitude\n"
           "               West-positive): one JSON line per sample from --start every S seconds\n"
           "               (default 1), K samples (default 1), with time, azimuth, elevation,\n"
           "               range_rate (km/s, positive receding), doppler100, downlink_hz and\n"
           "               uplink_hz (for --base, default 437345000) and the next_aos and\n"
           "               next_los countdowns from the sample's time\n";
}

int runTrackCommand(const QStringList &arguments)
{
    TrackOptions options;
    // Both lambdas hold options by reference, and options outlives them because runOrbitCommand
    // returns before this function does.
    return runOrbitCommand(
        "track", arguments, trackUsageText(),
        {{QStringLiteral("step"), QString(), QStringLiteral("S")},
         {QStringLiteral("count"), QString(), QStringLiteral("K")},
         {QStringLiteral("base"), QString(), QStringLiteral("HZ")}},
        [&options](const QCommandLineParser &parser) { return readOptions(parser, options); },
        [&options](OrbitPredictor &predictor, const OrbitOptions &orbit) {
            return printSamples(predictor, orbit, options);
        });
}
