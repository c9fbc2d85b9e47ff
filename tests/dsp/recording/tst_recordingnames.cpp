// What the file names of other station tools tell: centre frequency, start time, rate.

#include "recordingnames.h"

#include <QtTest>

class RecordingNamesTest : public QObject
{
    Q_OBJECT

private slots:
    // Setting TZ makes the local times in SDR++ names convert the same way on every machine. For
    // example, 14-05-23 on 12-03-2024 is New York daylight time (UTC−4), so the expected start is
    // 18:05:23 UTC, while 09-00-00 on 31-12-2025 is standard time (UTC−5), giving 14:00 UTC.
    void initTestCase()
    {
        // SDR++ names its files in local time.
        qputenv("TZ", "America/New_York");
    }

    // Each row gives a file name and the hints expected from it. A frequency or rate of 0 and an
    // invalid time mean the name yields no such hint; an empty tool means no tool was recognised.
    void readsTheNamesOfCommonTools_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<double>("frequency"); // 0: none
        QTest::addColumn<QDateTime>("start");  // invalid: none
        QTest::addColumn<double>("rate");      // 0: none
        QTest::addColumn<bool>("rawFloatIq");
        const QDateTime noTime;
        // SDR++ names put the centre frequency in Hz, then the time as HH-MM-SS, then the date as
        // DD-MM-YYYY.
        QTest::newRow("SDR++ baseband")
            << "baseband_137100000Hz_14-05-23_12-03-2024.wav"
            << "SDR++" << 137100000.0 << QDateTime(QDate(2024, 3, 12), QTime(18, 5, 23), Qt::UTC)
            << 0.0 << false;
        QTest::newRow("SDR++ audio")
            << "audio_437345000Hz_09-00-00_31-12-2025.wav"
            << "SDR++" << 437345000.0 << QDateTime(QDate(2025, 12, 31), QTime(14, 0), Qt::UTC)
            << 0.0 << false;
        // The trailing Z marks UTC, so 140523Z stays 14:05:23 with no zone shift, unlike the SDR++
        // rows.
        QTest::newRow("SDR#") << "SDRSharp_20240312_140523Z_137100000Hz_IQ.wav"
                              << "SDR#" << 137100000.0
                              << QDateTime(QDate(2024, 3, 12), QTime(14, 5, 23), Qt::UTC) << 0.0
                              << false;
        // The only row where the name also gives a sample rate and rawFloatIq is true.
        QTest::newRow("gqrx") << "gqrx_20240312_140523_437345000_2048000_fc.raw"
                              << "gqrx" << 437345000.0
                              << QDateTime(QDate(2024, 3, 12), QTime(14, 5, 23), Qt::UTC)
                              << 2048000.0 << true;
        // The gqrx prefix alone is not enough: a .wav name without the rate field gives no hints
        // at all, not even the tool.
        QTest::newRow("gqrx audio is not raw I/Q") << "gqrx_20240312_140523_437345000.wav"
                                                   << "" << 0.0 << noTime << 0.0 << false;
        QTest::newRow("plain name") << "pass.wav"
                                    << "" << 0.0 << noTime << 0.0 << false;
        // Month 13 and day 32 make the start invalid, yet the tool and frequency are still
        // expected, so one bad field does not discard the others.
        QTest::newRow("impossible date") << "SDRSharp_20241332_140523Z_137100000Hz_IQ.wav"
                                         << "SDR#" << 137100000.0 << noTime << 0.0 << false;
    }

    void readsTheNamesOfCommonTools()
    {
        QFETCH(QString, name);
        QFETCH(QString, tool);
        QFETCH(double, frequency);
        QFETCH(QDateTime, start);
        QFETCH(double, rate);
        QFETCH(bool, rawFloatIq);
        const NameHints hints = hintsFromFileName(name);
        QCOMPARE(hints.tool, tool);
        // value_or(0) turns an absent hint into 0 to match the table, so a hint present with value
        // 0 would look the same as no hint.
        QCOMPARE(hints.centreFrequencyHz.value_or(0), frequency);
        QCOMPARE(hints.start, start);
        QCOMPARE(hints.sampleRate.value_or(0), rate);
        QCOMPARE(hints.rawFloatIq, rawFloatIq);
    }
};

QTEST_GUILESS_MAIN(RecordingNamesTest)
#include "tst_recordingnames.moc"
