#pragma once
// The options `track` and `passes` share: the element file, the catalogue number, the station
// and the start time, and loading the satellite into the program's OrbitPredictor.

#include "orbitpredictor.h"

#include <QCommandLineOption>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QCommandLineParser;

struct OrbitOptions
{
    QString tleFile;
    long norad = 0;
    double latitude = 0;      // degrees North
    double longitudeWest = 0; // degrees, West-positive as in the settings
    int altitude = 0;         // metres
    QDateTime start;          // UTC
};

// Reads a command's own options after parsing; an error text for a usage error.
using ExtraOptionsReader = std::function<QString(const QCommandLineParser &)>;
// The command's work once the satellite is loaded (the predictor's clock at --start); returns
// the exit status.
using OrbitWork = std::function<int(OrbitPredictor &predictor, const OrbitOptions &options)>;

// Runs an orbit command: parses arguments (--tle, --norad, --lat, --lon, --alt, --start and
// extraOptions), prints a usage error with usage (exit status 2), loads the satellite's element
// set and the station, and returns what work returns. Exit status 1, with the reason on
// standard error, when the file cannot be read, has no element set for the number, the set
// fails the validity test, or the satellite has decayed or never rises above the station.
int runOrbitCommand(const char *command, const QStringList &arguments, const char *usage,
                    const QList<QCommandLineOption> &extraOptions,
                    const ExtraOptionsReader &readExtras, const OrbitWork &work);

// --count as a whole number of at least 1 into *count, left alone when absent; an error text
// otherwise.
QString readCount(const QCommandLineParser &parser, int *count);

// Doubles read from an option; false when the text is not a finite number.
bool optionNumber(const QString &text, double *value);
