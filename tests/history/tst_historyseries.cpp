/*
 * Checks HistorySeries on series built in whole minutes. lastPassStart gives the time where the
 * final run of points begins, a run breaking wherever two neighbours lie more than twenty minutes
 * apart, and it gives nothing for an empty series. reduceToColumns thins a series over a time
 * stretch split into a given number of columns, keeps everything when columns outnumber values,
 * and returns nothing for an empty series or a reversed stretch.
 */
#include "historyseries.h"

#include <QtTest>

// Needed so QVector<HistoryPoint> can be a QTest data column.
Q_DECLARE_METATYPE(HistoryPoint)

namespace {

constexpr qint64 minute = 60 * 1000;

QVector<HistoryPoint> points(std::initializer_list<std::pair<qint64, double>> list)
{
    QVector<HistoryPoint> result;
    // Minutes become millisecond timestamps, so {5, 2} lies at 300000 ms.
    for (const auto &[minutes, value] : list)
        result.append({minutes * minute, value});
    return result;
}

QVector<qint64> times(const QVector<HistoryPoint> &list)
{
    QVector<qint64> result;
    // Integer division back to minutes; only exact for points on whole minutes.
    for (const HistoryPoint &point : list)
        result.append(point.timeMs / minute);
    return result;
}

} // namespace

class HistorySeriesTest : public QObject
{
    Q_OBJECT

private slots:
    void lastPassStartsAfterTheLastGap_data()
    {
        QTest::addColumn<QVector<HistoryPoint>>("series");
        QTest::addColumn<qint64>("start");
        QTest::newRow("one pass") << points({{0, 1}, {5, 2}, {12, 3}}) << qint64(0);
        // The 95-minute gap between 5 and 100 splits the series, so the last pass starts at 100
        // minutes.
        QTest::newRow("two passes") << points({{0, 1}, {5, 2}, {100, 3}, {110, 4}}) << 100 * minute;
        QTest::newRow("a lone last value") << points({{0, 1}, {200, 3}}) << 200 * minute;
        QTest::newRow("exactly the gap apart is one pass")
            << points({{0, 1}, {20, 2}}) << qint64(0);
        // One millisecond past twenty minutes is already a break: the gap must exceed twenty
        // minutes, not equal it.
        QTest::newRow("just over it is two")
            << QVector<HistoryPoint>{{0, 1}, {20 * minute + 1, 2}} << 20 * minute + 1;
    }

    void lastPassStartsAfterTheLastGap()
    {
        QFETCH(QVector<HistoryPoint>, series);
        QFETCH(qint64, start);
        QCOMPARE(HistorySeries::lastPassStart(series), std::optional<qint64>(start));
    }

    void noValuesHaveNoLastPass() { QCOMPARE(HistorySeries::lastPassStart({}), std::nullopt); }

    // Each column keeps its first, lowest, highest and last value, in time order; a value alone in
    // its column comes through, and one on each side of the stretch too.
    void columnsKeepTheirExtremes()
    {
        const QVector<HistoryPoint> series = points(
            {{0, 5}, {10, 1}, {11, 9}, {12, 4}, {13, 7}, {14, 3}, {30, 2}, {50, 8}, {90, 6}});

        const QVector<HistoryPoint> reduced =
            HistorySeries::reduceToColumns(series, 10 * minute, 50 * minute, 2);

        // Columns [10, 30) and [30, 50]; 0 and 90 lie outside, one on each side.
        QCOMPARE(times(reduced), (QVector<qint64>{0, 10, 11, 14, 30, 50, 90}));
    }

    void everyValueStaysWhereColumnsOutnumberThem()
    {
        const QVector<HistoryPoint> series = points({{0, 1}, {1, 2}, {2, 3}, {100, 4}});
        // 1000 columns over 100 minutes leave at most one value per column, so all four stay.
        QCOMPARE(times(HistorySeries::reduceToColumns(series, 0, 100 * minute, 1000)),
                 (QVector<qint64>{0, 1, 2, 100}));
    }

    void aStretchWithoutValuesGivesNone()
    {
        QVERIFY(HistorySeries::reduceToColumns({}, 0, 100, 10).isEmpty());
        // A stretch ending before it starts (10 to 5) also gives nothing, even with a value
        // outside it.
        QVERIFY(HistorySeries::reduceToColumns(points({{0, 1}}), 10, 5, 10).isEmpty());
    }
};

QTEST_GUILESS_MAIN(HistorySeriesTest)
#include "tst_historyseries.moc"
