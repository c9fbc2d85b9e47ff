/*
 * Converts a parsed element set into the radians and minutes the models use, and supplies the date
 * and angle helpers that the models, the observer and the pass search share. epochJulianDate
 * builds on julianDateOfYearStart plus the fractional day of the year.
 */
#include "orbitalelements.h"

#include <cmath>

using namespace OrbitConstants;

int fullYear(int twoDigitYear)
{
    // For example, 24 gives 2024 and 57 gives 1957.
    return twoDigitYear < 57 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

OrbitalElements prepareElements(const ElementSet &set)
{
    // 1 rev/day is 2π/1440 ≈ 0.00436 rad/min. Each higher derivative below divides by one more
    // factor of minutesPerDay.
    constexpr double radPerMinPerRevPerDay = twoPi / minutesPerDay;
    OrbitalElements elements;
    elements.epochYear = fullYear(set.epochYear);
    elements.epochDay = set.epochDay;
    elements.meanMotion = set.meanMotion * radPerMinPerRevPerDay;
    elements.meanMotionDot = set.meanMotionDot * twoPi / (minutesPerDay * minutesPerDay);
    elements.meanMotionDotDot =
        set.meanMotionDotDot * twoPi / (minutesPerDay * minutesPerDay * minutesPerDay);
    elements.bstar = set.bstar;
    elements.inclination = set.inclinationDeg * degree;
    elements.rightAscension = set.rightAscensionDeg * degree;
    elements.eccentricity = set.eccentricity;
    elements.argumentOfPerigee = set.argumentOfPerigeeDeg * degree;
    elements.meanAnomaly = set.meanAnomalyDeg * degree;
    return elements;
}

double julianDateOfYearStart(int year)
{
    // 0 January is day 0 of month 13 of the year before.
    const int y = year - 1;
    const int century = y / 100;
    const int gregorian = 2 - century + century / 4;
    // floor(30.6001 × 14) = 428 is the term for month 13. Year 2000 gives y = 1999, century 19 and
    // gregorian = 2 − 19 + 4 = −13. The result is 2452653 + 428 − 13 − 1524.5 = 2451543.5, which
    // is 31 December 1999 00:00.
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * 14) + gregorian - 1524.5;
}

double epochJulianDate(const OrbitalElements &elements)
{
    return julianDateOfYearStart(elements.epochYear) + elements.epochDay;
}

double wrapTwoPi(double x)
{
    // fmod keeps the sign of x, so a negative remainder is shifted up by 2π.
    x = std::fmod(x, twoPi);
    return x < 0 ? x + twoPi : x;
}

double actan(double sinx, double cosx)
{
    return wrapTwoPi(std::atan2(sinx, cosx));
}
