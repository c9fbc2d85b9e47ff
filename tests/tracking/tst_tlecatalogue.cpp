// The catalogue as text: the file names of the dated copies, and finding one satellite's two
// lines among many.

#include "elementlines.h"
#include "elementset.h"
#include "tlecatalogue.h"

#include <QtTest>

// Checks two catalogue helpers. datedCatalogueName turns a time into a file name made of the UTC
// date and the quarter of the UTC day. findElementLines picks one catalogue number's pair of lines
// out of a text and reports Found, Missing, Invalid or NoOrbit, giving the NoOrbit reason both as
// text and as a warning. Every test text is built from OrbitShape values through elementLines or
// catalogue, so each row changes one thing and the lines are otherwise well-formed. OrbitShape is
// declared a metatype so that it can be a data column.
Q_DECLARE_METATYPE(OrbitShape)

class TleCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on each side of the six-hour boundaries: 05:59:59 is still quarter 1, 06:00
    // starts quarter 2, 17:59:59 is quarter 3 and 18:00 starts quarter 4, which runs to 23:59:59.
    void datedNameCarriesTheQuarterOfTheUtcDay_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        const QDate day(2019, 12, 13);
        // The name is the date as yyyymmdd followed by the quarter, so midnight of 2019-12-13
        // gives 20191213 and then 1.
        QTest::newRow("midnight") << QDateTime(day, QTime(0, 0), Qt::UTC) << "201912131.txt";
        QTest::newRow("05:59:59") << QDateTime(day, QTime(5, 59, 59), Qt::UTC) << "201912131.txt";
        QTest::newRow("06:00") << QDateTime(day, QTime(6, 0), Qt::UTC) << "201912132.txt";
        QTest::newRow("17:59:59") << QDateTime(day, QTime(17, 59, 59), Qt::UTC) << "201912133.txt";
        QTest::newRow("18:00") << QDateTime(day, QTime(18, 0), Qt::UTC) << "201912134.txt";
        QTest::newRow("23:59:59") << QDateTime(day, QTime(23, 59, 59), Qt::UTC) << "201912134.txt";
        // 01:30 at UTC+2 is 23:30 UTC of the day before.
        QTest::newRow("another zone")
            << QDateTime(QDate(2019, 12, 14), QTime(1, 30), Qt::OffsetFromUTC, 7200)
            << "201912134.txt";
    }

    void datedNameCarriesTheQuarterOfTheUtcDay()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        QCOMPARE(datedCatalogueName(time), name);
    }

    // Each row gives the text, the number sought, the expected result and the inclination read
    // from the second line found. The inclination tells which satellite's pair came back; it is
    // 0.0 where nothing is to be found.
    void findsTheLinesOfOneCatalogueNumber_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<long>("satID");
        QTest::addColumn<int>("match");
        QTest::addColumn<double>("inclination"); // of the lines found
        // The rows that find this set expect inclination 51.64, so that is the default that
        // OrbitShape gives here.
        OrbitShape iss{25544};
        // 2554 is a prefix of 25544, so these rows check that catalogue numbers are compared
        // whole; inclination 98 tells this set apart from the other one.
        OrbitShape other{2554};
        other.inclinationDeg = 98;
        // pair gives a bare two-line set with LF endings and no name line, unlike catalogue().
        const auto pair = [](const OrbitShape &shape) {
            const auto lines = elementLines(shape);
            return lines.first.toLatin1() + "\n" + lines.second.toLatin1() + "\n";
        };
        const int found = int(CatalogueMatch::Found), missing = int(CatalogueMatch::Missing),
                  invalid = int(CatalogueMatch::Invalid);
        // The 2554 set comes second, so it is found after passing over a whole three-line set.
        QTest::newRow("three-line sets, CRLF") << catalogue({iss, other}) << 2554L << found << 98.0;
        QTest::newRow("two-line sets") << pair(iss) + pair(other) << 25544L << found << 51.64;
        QTest::newRow("2554 is not 25544") << catalogue({iss}) << 2554L << missing << 0.0;
        QTest::newRow("25544 is not 2554") << catalogue({other}) << 25544L << missing << 0.0;
        // Text before the first set is enough to make the search come up empty here, while text
        // after a set (next row) does not hinder it.
        QTest::newRow("html page first")
            << "<!DOCTYPE html>\n" + catalogue({iss}) << 25544L << missing << 0.0;
        QTest::newRow("html after the set") << catalogue({iss}) + "<!-- end -->\n"
                                            << 25544L << found << 51.64;
        // Each line is 69 characters, so index 68 is the last character of the first line, its
        // checksum; an 'x' there gives Invalid rather than Missing.
        QTest::newRow("bad checksum") << pair(iss).replace(68, 1, "x") << 25544L << invalid << 0.0;
        // A first line whose next line is not its second line: that next line is passed over,
        // even when it is a first line itself.
        const QByteArray first = elementLines(iss).first.toLatin1();
        // The lone first line takes the real first line as its partner. That line is passed over,
        // and the real second line is left without its first line, so the result is Missing.
        QTest::newRow("lone first line") << first + "\n" + pair(iss) << 25544L << missing << 0.0;
        // Here the passed-over line is NAME, so the real pair after it stays whole and is found.
        QTest::newRow("lone first line, name between")
            << first + "\nNAME\n" + pair(iss) << 25544L << found << 51.64;
        // An empty text is Missing, not Invalid.
        QTest::newRow("empty") << QByteArray() << 25544L << missing << 0.0;
    }

    void findsTheLinesOfOneCatalogueNumber()
    {
        QFETCH(QByteArray, text);
        QFETCH(long, satID);
        QFETCH(int, match);
        QFETCH(double, inclination);
        ElementLines lines;
        // Compared as ints because the data column holds ints.
        QCOMPARE(int(findElementLines(text, satID, &lines)), match);
        if (match != int(CatalogueMatch::Found))
            return;
        QCOMPARE(lines.first.size(), 69);
        QCOMPARE(lines.second.size(), 69);
        // Characters 9 to 16 of the second line hold the inclination, which identifies the
        // satellite whose lines were returned.
        QCOMPARE(lines.second.mid(8, 8).trimmed().toDouble(), inclination);
    }

    // Lines that pass the validity test but whose elements no orbit has: refused with the reason,
    // as the searches and the tracking loop would otherwise work on nonsense.
    void refusesElementsThatAreNoOrbit_data()
    {
        QTest::addColumn<OrbitShape>("shape");
        QTest::addColumn<QString>("reason"); // empty: an orbit
        // Generic lambda taking a pointer to a member: it sets one field of a 25544 shape and
        // leaves the rest at their defaults.
        const auto with = [](auto field, double value) {
            OrbitShape shape{25544};
            shape.*field = value;
            return shape;
        };
        QTest::newRow("low orbit") << with(&OrbitShape::meanMotion, 15.5) << QString();
        QTest::newRow("geostationary") << with(&OrbitShape::meanMotion, 1.0027) << QString();
        QTest::newRow("a 14-day orbit") << with(&OrbitShape::meanMotion, 0.0731) << QString();
        QTest::newRow("mean motion 0")
            << with(&OrbitShape::meanMotion, 0) << "mean motion 0 rev/day is not a positive number";
        QTest::newRow("under the ground")
            << with(&OrbitShape::meanMotion, 40)
            << "mean motion 40 rev/day with eccentricity 0.0007 keeps the whole orbit inside the "
               "earth";
        QTest::newRow("one revolution in 100000 days")
            << with(&OrbitShape::meanMotion, 0.00001)
            << "mean motion 1e-05 rev/day with eccentricity 0.0007 takes the satellite beyond the "
               "earth's sphere of influence";
        QTest::newRow("negative eccentricity")
            << with(&OrbitShape::eccentricity, -0.0007) << "eccentricity -0.0007 is outside 0 to 1";
        QTest::newRow("inclination 200")
            << with(&OrbitShape::inclinationDeg, 200) << "inclination 200° is outside 0 to 180°";
    }

    void refusesElementsThatAreNoOrbit()
    {
        QFETCH(OrbitShape, shape);
        QFETCH(QString, reason);
        const auto lines = elementLines(shape);
        const QByteArray text = lines.first.toLatin1() + "\n" + lines.second.toLatin1() + "\n";
        // Precondition of every row: the lines pass the format check, so any refusal comes from
        // the orbit test alone.
        QVERIFY2(checkElementLines(lines.first.toStdString(), lines.second.toStdString()),
                 qPrintable(lines.first + "\n" + lines.second));
        ElementLines found;
        QString given;
        // The warning is expected only for a refused row; ignoreMessage makes the test fail if
        // that exact line, anchored and with the reason escaped, does not appear.
        if (!reason.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^The element set of 25544 is no orbit: " +
                                                    QRegularExpression::escape(reason) + "$"));
        const CatalogueMatch match = findElementLines(text, 25544, &found, &given);
        // An empty reason means Found, and given must then stay empty as well.
        QCOMPARE(int(match), int(reason.isEmpty() ? CatalogueMatch::Found : CatalogueMatch::NoOrbit));
        QCOMPARE(given, reason);
    }
};


QTEST_GUILESS_MAIN(TleCatalogueTest)
#include "tst_tlecatalogue.moc"
