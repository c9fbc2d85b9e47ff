// Element lines: the validity test and the columns read from each line.

#include "elementset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::string issFirst =
    "1 25544U 98067A   19346.79166667  .00001070  00000-0  27088-4 0  9998";
const std::string issSecond =
    "2 25544  51.6441 205.6598 0007252  43.7925  62.6519 15.50107565203328";

// line with the character at column replaced, and its checksum made right again.
std::string withCharacter(std::string line, std::size_t column, char character)
{
    line[column] = character;
    int sum = 0;
    for (std::size_t i = 0; i < 68; i++)
        sum += line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : line[i] == '-' ? 1 : 0;
    line[68] = static_cast<char>('0' + sum % 10);
    return line;
}

struct LinePair
{
    const char *name;
    std::string first;
    std::string second;
};

class RejectedPair : public testing::TestWithParam<LinePair>
{
};

TEST(ElementLines, PublishedPairPasses)
{
    EXPECT_TRUE(checkElementLines(issFirst, issSecond));
    // Anything past column 68 is not looked at.
    EXPECT_TRUE(checkElementLines(issFirst + "  extra", issSecond + "\r"));
}

TEST_P(RejectedPair, FailsTheValidityTest)
{
    EXPECT_FALSE(checkElementLines(GetParam().first, GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(
    ElementLines, RejectedPair,
    testing::Values(LinePair{"secret", withCharacter(issFirst, 7, 'S'), issSecond},
                    LinePair{"confidential", withCharacter(issFirst, 7, 'C'), issSecond},
                    LinePair{"otherCatalogueNumber", issFirst, withCharacter(issSecond, 6, '5')},
                    LinePair{"wrongChecksum", issFirst.substr(0, 68) + "4", issSecond},
                    LinePair{"secondChecksumWrong", issFirst, issSecond.substr(0, 68) + "9"},
                    LinePair{"firstLineShort", issFirst.substr(0, 68), issSecond},
                    LinePair{"secondLineShort", issFirst, issSecond.substr(0, 40)},
                    LinePair{"empty", "", ""}, LinePair{"linesSwapped", issSecond, issFirst},
                    LinePair{"epochYearNotDigits", withCharacter(issFirst, 18, ' '), issSecond},
                    LinePair{"revolutionNotDigits", issFirst, withCharacter(issSecond, 32, 'x')},
                    LinePair{"decimalPointMissing", withCharacter(issFirst, 23, '0'), issSecond},
                    LinePair{"inclinationPointMoved", issFirst, withCharacter(issSecond, 11, '4')}),
    [](const testing::TestParamInfo<LinePair> &pair) { return std::string(pair.param.name); });

TEST(ElementLines, ColumnsAreReadInTheirUnits)
{
    const ElementSet set = parseElementLines(issFirst, issSecond);
    EXPECT_EQ(set.catalogueNumber, 25544);
    EXPECT_EQ(set.epochYear, 19);
    EXPECT_DOUBLE_EQ(set.epochDay, 346.79166667);
    EXPECT_DOUBLE_EQ(set.meanMotionDot, 0.00001070);
    EXPECT_DOUBLE_EQ(set.meanMotionDotDot, 0);
    EXPECT_DOUBLE_EQ(set.bstar, 0.27088e-4);
    EXPECT_DOUBLE_EQ(set.inclinationDeg, 51.6441);
    EXPECT_DOUBLE_EQ(set.rightAscensionDeg, 205.6598);
    EXPECT_DOUBLE_EQ(set.eccentricity, 0.0007252);
    EXPECT_DOUBLE_EQ(set.argumentOfPerigeeDeg, 43.7925);
    EXPECT_DOUBLE_EQ(set.meanAnomalyDeg, 62.6519);
    EXPECT_DOUBLE_EQ(set.meanMotion, 15.50107565);
}

TEST(ElementLines, ExponentsAreAlwaysNegativeAndMantissasSigned)
{
    // "12345+3" reads as 0.12345e-3 whatever the sign before the exponent digit.
    const std::string first =
        "1 28350U 04020A   06167.21788666  .16154492  76267+5 -18678+3 0  8894";
    const ElementSet set = parseElementLines(first, issSecond);
    EXPECT_DOUBLE_EQ(set.meanMotionDotDot, 0.76267e-5);
    EXPECT_DOUBLE_EQ(set.bstar, -0.18678e-3);
}

TEST(ElementLines, OnlySixtyNineCharactersAreRead)
{
    // Columns past 68 would make the mean motion 15.50107565203328999.
    const ElementSet set = parseElementLines(issFirst, issSecond + "999");
    EXPECT_DOUBLE_EQ(set.meanMotion, 15.50107565);
}

TEST(ElementLines, UnreadableFieldsAreZero)
{
    const ElementSet set = parseElementLines("1 2x544U", "2 25544  51.64x1");
    EXPECT_EQ(set.catalogueNumber, 0);
    EXPECT_EQ(set.inclinationDeg, 0);
    EXPECT_EQ(set.meanMotion, 0);
}

TEST(ElementLines, CatalogueNumberIsANumber)
{
    EXPECT_EQ(elementLineCatalogueNumber(issFirst), 25544);
    EXPECT_EQ(elementLineCatalogueNumber("1  2554U"), 2554);
    EXPECT_EQ(elementLineCatalogueNumber("1 00005U 58002B"), 5);
    EXPECT_EQ(elementLineCatalogueNumber("1 2554"), -1);
    EXPECT_EQ(elementLineCatalogueNumber("1 ISS (U"), -1);
}

// Lines read without the validity test (which lets no "nan" through: each such field has a
// fixed decimal point) can still carry fields that are not numbers: no orbit either.
TEST(ElementLines, FieldsThatAreNotFiniteAreNoOrbit)
{
    ElementSet set = parseElementLines(issFirst, issSecond);
    EXPECT_EQ(elementSetOrbitProblem(set), "");
    set.meanAnomalyDeg = std::nan("");
    EXPECT_EQ(elementSetOrbitProblem(set), "a field is not a finite number");
    set = parseElementLines(issFirst, issSecond.substr(0, 52) + "        inf" + issSecond.substr(63));
    EXPECT_TRUE(std::isinf(set.meanMotion));
    EXPECT_EQ(elementSetOrbitProblem(set), "mean motion inf rev/day is not a positive number");
}

// Day 446 passes the column test (three digits, a point, eight digits) but lies outside any year;
// an epoch day of 1.7e9 (columns the test does not look at, read without it) once set the
// deep-space integration stepping for hours.
TEST(ElementLines, EpochDaysOutsideTheYearAreNoOrbit)
{
    const std::string day446 = withCharacter(issFirst, 20, '4');
    EXPECT_TRUE(checkElementLines(day446, issSecond));
    EXPECT_EQ(elementSetOrbitProblem(parseElementLines(day446, issSecond)),
              "epoch day 446.792 is not a day of the year");
    ElementSet set = parseElementLines(issFirst, issSecond);
    set.epochDay = 1700224208;
    EXPECT_EQ(elementSetOrbitProblem(set), "epoch day 1.70022e+09 is not a day of the year");
}

} // namespace
