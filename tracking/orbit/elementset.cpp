/*
 * Validates and reads fixed-column element lines. checkElementLines tests the length, the
 * checksums, the fixed characters and the shared catalogue number. parseElementLines then cuts
 * each field out by column and converts it, and elementSetOrbitProblem judges whether the
 * resulting values can describe an earth orbit. Every field goes through columns, which clips to
 * the line, and readNumber, which drops spaces and a leading '+' and requires std::from_chars to
 * consume the whole text. Parsing never fails on its own, so callers check the lines first and the
 * set afterwards.
 */
#include "elementset.h"

#include "orbitalelements.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The characters of columns first..last (0-based, inclusive) that exist in line.
std::string columns(const std::string &line, std::size_t first, std::size_t last)
{
    // A field that starts at or past the end of a short line is empty, which readNumber treats as
    // not a number; substr would throw std::out_of_range for a start beyond the size.
    if (first >= line.size())
        return {};
    // substr stops at the end of the line, so a field cut short keeps only the characters present.
    return line.substr(first, last - first + 1);
}

std::string withoutSpaces(std::string text)
{
    std::string kept;
    for (char c : text) {
        if (c != ' ')
            kept += c;
    }
    return kept;
}

// The number of a field, spaces removed; 0 when it is not one.
template <typename Number> bool readNumber(std::string text, Number *value)
{
    text = withoutSpaces(std::move(text));
    // std::from_chars accepts a leading minus but not a plus, so "+123" is read as "123".
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    // Empty text, trailing characters ("12a", "1.2.3") and out-of-range values all count as
    // unreadable.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

template <typename Number>
Number fieldValue(const std::string &line, std::size_t first, std::size_t last)
{
    Number value{};
    // An unreadable or blank field yields zero rather than an error, which is why
    // parseElementLines cannot fail.
    if (!readNumber(columns(line, first, last), &value))
        return Number{};
    return value;
}

// A field written as a mantissa with an assumed "0." and a one-digit exponent that is always
// read as negative: " 28098-4" is 0.28098e-4.
double exponentField(const std::string &line, std::size_t mantissaFirst, std::size_t exponentColumn)
{
    // The six columns from mantissaFirst hold a sign and five digits read as one integer, so
    // "-11606" becomes -11606 × 1e-5 = -0.11606. The exponent's own sign column, just before
    // exponentColumn, is never read.
    const double mantissa = fieldValue<long>(line, mantissaFirst, mantissaFirst + 5) * 1e-5;
    const int exponent = fieldValue<int>(line, exponentColumn, exponentColumn);
    // An unreadable exponent reads as 0 and leaves the mantissa unscaled.
    return mantissa / std::pow(10.0, exponent);
}

bool isDigit(const std::string &line, std::size_t column)
{
    return column < line.size() && line[column] >= '0' && line[column] <= '9';
}

// Columns 0-67 summed (a digit its value, "-" one, anything else nothing) end in the digit of
// column 68.
bool checksumHolds(const std::string &line)
{
    int sum = 0;
    // line[i] is not bounds-checked, so the line must have at least 69 characters. For example, "1
    // 00005U" adds 1 + 5 = 6.
    for (std::size_t i = 0; i < 68; i++) {
        const char c = line[i];
        if (c >= '0' && c <= '9')
            sum += c - '0';
        else if (c == '-')
            sum += 1;
    }
    return isDigit(line, 68) && sum % 10 == line[68] - '0';
}

using FixedCharacters = std::vector<std::pair<std::size_t, char>>;

bool fixedCharactersHold(const std::string &line, const FixedCharacters &fixed)
{
    for (const auto &[column, character] : fixed) {
        if (line[column] != character)
            return false;
    }
    return true;
}

// Column-and-character pairs each line must match exactly: the line number, the separating spaces
// and the decimal points of its fields.
const FixedCharacters firstLineFixed{{0, '1'},  {1, ' '},  {7, 'U'},  {8, ' '},  {17, ' '},
                                     {23, '.'}, {32, ' '}, {34, '.'}, {43, ' '}, {52, ' '},
                                     {61, ' '}, {62, '0'}, {63, ' '}};
const FixedCharacters secondLineFixed{{0, '2'},  {1, ' '},  {7, ' '},  {11, '.'}, {16, ' '},
                                      {20, '.'}, {25, ' '}, {33, ' '}, {37, '.'}, {42, ' '},
                                      {46, '.'}, {51, ' '}, {54, '.'}};

} // namespace

bool checkElementLines(const std::string &firstLine, const std::string &secondLine)
{
    // The length test must come first, because the checksum and fixed-character helpers index up
    // to column 68 without bounds checks.
    if (firstLine.size() < elementLineLength || secondLine.size() < elementLineLength)
        return false;
    // && stops at the first failed check. compare requires columns 2-6 to be identical text on
    // both lines, spaces included.
    return checksumHolds(firstLine) && checksumHolds(secondLine) &&
           fixedCharactersHold(firstLine, firstLineFixed) &&
           fixedCharactersHold(secondLine, secondLineFixed) &&
           firstLine.compare(2, 5, secondLine, 2, 5) == 0 && isDigit(firstLine, 18) &&
           isDigit(firstLine, 19) && isDigit(secondLine, 31) && isDigit(secondLine, 32);
}

ElementSet parseElementLines(const std::string &firstLine, const std::string &secondLine)
{
    // A line shorter than 69 characters is kept whole, and fields lying past its end read as 0.
    const std::string first = firstLine.substr(0, elementLineLength);
    const std::string second = secondLine.substr(0, elementLineLength);
    ElementSet set;
    set.catalogueNumber = fieldValue<long>(first, 2, 6);
    set.epochYear = fieldValue<int>(first, 18, 19);
    set.epochDay = fieldValue<double>(first, 20, 31);
    set.meanMotionDot = fieldValue<double>(first, 33, 42);
    set.meanMotionDotDot = exponentField(first, 44, 51);
    set.bstar = exponentField(first, 53, 60);
    set.inclinationDeg = fieldValue<double>(second, 8, 15);
    set.rightAscensionDeg = fieldValue<double>(second, 17, 24);
    // The eccentricity has an assumed leading decimal point: "0001234" is 1234 × 1e-7 = 0.0001234.
    set.eccentricity = fieldValue<long>(second, 26, 32) * 1e-7;
    set.argumentOfPerigeeDeg = fieldValue<double>(second, 34, 41);
    set.meanAnomalyDeg = fieldValue<double>(second, 43, 50);
    set.meanMotion = fieldValue<double>(second, 52, 62);
    return set;
}

std::string elementSetOrbitProblem(const ElementSet &set)
{
    using namespace OrbitConstants;
    // The earth's sphere of influence (Hill sphere) is about 1.5 million km across its radius.
    constexpr double sphereOfInfluenceKm = 1.5e6;
    const std::array<double, 9> fields{set.epochDay,      set.meanMotionDot,     set.meanMotionDotDot,
                                       set.bstar,         set.inclinationDeg,    set.rightAscensionDeg,
                                       set.eccentricity,  set.argumentOfPerigeeDeg, set.meanAnomalyDeg};
    for (double field : fields) {
        if (!std::isfinite(field))
            return "a field is not a finite number";
    }
    // snprintf cuts a message longer than the buffer short and still terminates it.
    char text[160];
    // A day of the year: the propagation counts time from the epoch, and an epoch thousands of
    // years away sets the deep-space integration stepping for hours.
    if (!(set.epochDay >= 0 && set.epochDay < 367)) {
        std::snprintf(text, sizeof text, "epoch day %g is not a day of the year", set.epochDay);
        return text;
    }
    const double e = set.eccentricity, n = set.meanMotion;
    if (!(e >= 0 && e < 1)) {
        std::snprintf(text, sizeof text, "eccentricity %g is outside 0 to 1", e);
        return text;
    }
    if (!(set.inclinationDeg >= 0 && set.inclinationDeg <= 180)) {
        std::snprintf(text, sizeof text, "inclination %g° is outside 0 to 180°", set.inclinationDeg);
        return text;
    }
    // Mean motion is not in the finiteness loop, so NaN and infinity are refused here. Zero would
    // divide by zero in the semi-major axis below.
    if (!(n > 0) || !std::isfinite(n)) {
        std::snprintf(text, sizeof text, "mean motion %g rev/day is not a positive number", n);
        return text;
    }
    // Kepler's third law in the models' units: earth radii from radians per minute.
    const double semiMajorAxis = std::pow(xke / (n * twoPi / minutesPerDay), 2.0 / 3.0);
    // a(1 + e) is the apogee distance in earth radii. If even that is below ae, every point of the
    // orbit lies under the surface.
    if (semiMajorAxis * (1 + e) < ae) {
        std::snprintf(text, sizeof text,
                      "mean motion %g rev/day with eccentricity %g keeps the whole orbit inside "
                      "the earth",
                      n, e);
        return text;
    }
    // The same apogee in km is compared with 1.5e6 km, so very low mean motions, with their large
    // semi-major axes, fail here.
    if (semiMajorAxis * (1 + e) * earthRadiusKm > sphereOfInfluenceKm) {
        std::snprintf(text, sizeof text,
                      "mean motion %g rev/day with eccentricity %g takes the satellite beyond "
                      "the earth's sphere of influence",
                      n, e);
        return text;
    }
    return {};
}

long elementLineCatalogueNumber(const std::string &line)
{
    long number = 0;
    // Lines shorter than 7 characters lack columns 2-6. A blank field or a negative number such as
    // "-0012" also gives -1, so -1 alone signals failure.
    if (line.size() < 7 || !readNumber(columns(line, 2, 6), &number) || number < 0)
        return -1;
    return number;
}
