/*
 * Checks BatteryTelemetryA's calibrated current and five temperatures, each returned as one value
 * per calibration set, against precomputed values, and how its first two bytes decode into the
 * valid flag and the one-wire bus. Readings go into a zeroed record image, so every field a row
 * doesn't set reads 0. Undefined results come back as invalid variants and defined ones as ints.
 */
#include "subrecords.h"

#include <QtEndian>
#include <QtTest>

using namespace t1obc;

// Expected values were computed once with a Python script, independently of this code: step 1
// (72.9 * raw / ref) with exact fractions rounded to double, the rest in double, each calibration
// set's constants copied from the calibration tables, then math.trunc. Every unrounded result lies
// at least 0.002 away from a whole number, far beyond any difference in precision.

namespace {

using Readings = QVector<int>; // current, reference, temperature 1..5

// Words are written little-endian from byte 6: current at 6, reference at 8, temperature k at 8 +
// 2k; anything not given stays 0.
BatteryTelemetryA batteryWith(const Readings &readings)
{
    QByteArray image(BatteryTelemetryA::wireSize, '\0');
    for (int i = 0; i < readings.size(); ++i)
        qToLittleEndian<quint16>(quint16(readings[i]), image.data() + 6 + 2 * i);
    return BatteryTelemetryA::fromBytes(image);
}

// Builds int variants, matching the type the getters return, so QCOMPARE on the lists compares
// like with like.
QVariantList values(std::initializer_list<int> list)
{
    QVariantList result;
    for (int value : list)
        result.append(value);
    return result;
}

// One invalid entry per calibration set: the shape of a result that cannot be computed.
const QVariantList undefined{QVariant(), QVariant(), QVariant(), QVariant()};

} // namespace

class TestBatteryCalibration : public QObject
{
    Q_OBJECT

private slots:
    void currentWithEachCalibrationSet_data()
    {
        QTest::addColumn<int>("reading");
        QTest::addColumn<QVariantList>("current");
        // Only the current word is set, so the reference is 0; the current still gives four
        // defined values.
        QTest::newRow("0") << 0 << values({-305, -308, -306, -308});
        QTest::newRow("40000") << 40000 << values({60, 61, 62, 60});
        QTest::newRow("65535") << 65535 << values({294, 297, 298, 295});
    }

    void currentWithEachCalibrationSet()
    {
        QFETCH(int, reading);
        QFETCH(QVariantList, current);
        QCOMPARE(batteryWith({reading}).current_mA(), current);
    }

    void temperatureWithEachCalibrationSet_data()
    {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<int>("reading");
        QTest::addColumn<int>("reference");
        QTest::addColumn<QVariantList>("temperature");
        QTest::newRow("sensor 1, room")
            << 1 << 20300 << 40000 << values({26996, 24853, 25137, 23902});
        QTest::newRow("sensor 3, room")
            << 3 << 20300 << 40000 << values({20959, 18586, 19456, 19024});
        QTest::newRow("sensor 2, cold reads below zero")
            << 2 << 14000 << 40000 << values({-1474, -4468, -2929, -4434});
        QTest::newRow("sensor 4, warm")
            << 4 << 30000 << 40000 << values({72981, 69218, 66735, 68681});
        // A reference of 1 rather than 0, since a zero reference makes every set undefined, as the
        // next row shows.
        QTest::newRow("sensor 5, zero reading")
            << 5 << 0 << 1 << values({-74427, -76093, -75620, -76221});
        QTest::newRow("zero reference is undefined") << 1 << 20300 << 0 << undefined;
        QTest::newRow("negative square root argument is undefined") << 1 << 65535 << 1 << undefined;
        // Set 1 of sensor 3 gives about -1.4e10, beyond int; the other sets have no square root.
        QTest::newRow("result beyond int is undefined") << 3 << 65535 << 1 << undefined;
    }

    void temperatureWithEachCalibrationSet()
    {
        QFETCH(int, sensor);
        QFETCH(int, reading);
        QFETCH(int, reference);
        QFETCH(QVariantList, temperature);
        // Seven words in wire order; sensor 1 lands at index 2, which is byte 10 of the image.
        Readings readings{0, reference, 0, 0, 0, 0, 0};
        readings[1 + sensor] = reading;
        const BatteryTelemetryA battery = batteryWith(readings);
        const QVariantList bySensor[] = {battery.temperature1_mC(), battery.temperature2_mC(),
                                         battery.temperature3_mC(), battery.temperature4_mC(),
                                         battery.temperature5_mC()};
        QCOMPARE(bySensor[sensor - 1], temperature);
        // A defined value must be an int, not a double, besides being equal.
        for (const QVariant &value : bySensor[sensor - 1])
            QVERIFY(!value.isValid() || value.userType() == QMetaType::Int);
    }

    void validAndOneWireBusDecodeTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("oneWireBus");
        // The first byte is the valid flag, true only when it is 1 (2 gives false); the second is
        // the bus numbered from 1, so 0 gives 1 and 0xFF gives 256.
        QTest::newRow("valid, bus 0") << QByteArray::fromHex("0100") << true << 1;
        QTest::newRow("not valid, bus 1") << QByteArray::fromHex("0001") << false << 2;
        QTest::newRow("2 is not valid") << QByteArray::fromHex("02FF") << false << 256;
    }

    void validAndOneWireBusDecodeTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(int, oneWireBus);
        const auto battery = BatteryTelemetryA::fromBytes(bytes);
        QCOMPARE(battery.valid(), valid);
        QCOMPARE(int(battery.oneWireBus()), oneWireBus);
    }
};

QTEST_GUILESS_MAIN(TestBatteryCalibration)
#include "tst_batterycalibration.moc"
