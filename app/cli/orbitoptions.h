#pragma once
// The options `track` and `passes` share: the element file, the catalogue number, the station
// and the start time, and loading the satellite into the program's OrbitPredictor.

#include "orbitpredictor.h"

#include <QDateTime>
#include <QString>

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

// Adds --tle, --norad, --lat, --lon, --alt and --start to parser.
void addOrbitOptions(QCommandLineParser &parser);

// Fills options from a parser that has parsed; an error text for a usage error. A --start
// without a zone is UTC.
QString orbitOptionsFrom(const QCommandLineParser &parser, OrbitOptions *options);

// Loads the satellite's element set and the station into predictor, whose clock then stands at
// --start. Returns 0, or prints why on standard error and returns the tool's exit status 1: the
// file cannot be read, it has no element set for the number, the set fails the validity test,
// or the satellite has decayed or can never rise above the station.
int loadOrbit(const char *command, const OrbitOptions &options, OrbitPredictor &predictor);

// Doubles read from an option; false when the text is not a finite number.
bool optionNumber(const QString &text, double *value);
