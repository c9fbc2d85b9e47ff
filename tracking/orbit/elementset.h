#pragma once
// ElementSet: one satellite's two-line element set, read column by column from its two lines,
// and the validity test a pair of lines must pass before it is read. Plain C++, no locale: the
// decimal point is always ".".

#include <cstddef>
#include <string>

// Only this many characters of a line are read; a shorter line is not an element line.
constexpr std::size_t elementLineLength = 69;

// The fields in the units of the lines.
struct ElementSet
{
    long catalogueNumber = 0;
    int epochYear = 0;           // two digits
    double epochDay = 0;         // day of the year with its fraction, 1.0 = 1 January 00:00
    double meanMotionDot = 0;    // first derivative of the mean motion / 2, rev/day²
    double meanMotionDotDot = 0; // second derivative / 6, rev/day³
    double bstar = 0;            // drag term, 1/earth radii
    double inclinationDeg = 0;
    double rightAscensionDeg = 0; // of the ascending node
    double eccentricity = 0;
    double argumentOfPerigeeDeg = 0;
    double meanAnomalyDeg = 0;
    double meanMotion = 0; // rev/day
};

// True when both lines pass every check: at least 69 characters, checksums, the fixed
// characters of each line, the same catalogue number in both and the required digits.
bool checkElementLines(const std::string &firstLine, const std::string &secondLine);

// Reads at most 69 characters of each line. Fields that do not read as numbers are 0 (a mean
// motion of 0 is an empty element set). Never fails.
ElementSet parseElementLines(const std::string &firstLine, const std::string &secondLine);

// Why the elements cannot describe an orbit around the earth, in a few words; empty when they
// can. Refused: a field that is not a finite number, an epoch day outside the year (0 .. 367), an
// eccentricity outside 0 .. 1, an inclination
// outside 0 .. 180°, a mean motion that is not positive, an orbit that never rises above the ground
// or whose apogee lies beyond the earth's sphere of influence (where no model of an earth orbit
// holds). What passes can still decay: the models tell that.
std::string elementSetOrbitProblem(const ElementSet &set);

// The catalogue number in columns 2-6 of an element line (spaces removed), or -1 when they do
// not hold a number.
long elementLineCatalogueNumber(const std::string &line);
