/*
 * Checks the byte layout of the uplink command records and their small bit-field parts: where each
 * field lies, which byte order it uses and what happens to values that are too wide. The
 * static_asserts pin every command at 22 bytes and each flag or selection record at one or two
 * bytes, so a layout change stops the build before any test runs. The test slots set fields
 * through the records' setters or through their gadget properties and compare toByteArray with
 * images worked out by hand. Multi-byte integers are little-endian except the 24-bit file offset,
 * length and time, which are big-endian.
 */
#include "uplinkpackets.h"

#include <QtTest>

using namespace t1obc;

// sizeof checks that the structs are packed with no padding, since each struct is copied byte for
// byte into a 22-byte image.
static_assert(sizeof(UplinkPingPacket) == 22 && sizeof(UplinkTogglePacket) == 22);
static_assert(sizeof(UplinkResetPacket) == 22 && sizeof(UplinkSetComParametersPacket) == 22);
static_assert(sizeof(UplinkStartSpectrumAnalyzerPacket) == 22 &&
              sizeof(UplinkOpenAntennaPacket) == 22);
static_assert(sizeof(UplinkAntennaOpenSuccessPacket) == 22 && sizeof(UplinkSetBeaconPacket) == 22);
static_assert(sizeof(UplinkFileDeletePacket) == 22 &&
              sizeof(UplinkFileDownloadRequestPacket) == 22);
static_assert(sizeof(UplinkMeasurementRequestPacket) == 22 && sizeof(FileDownloadFlags) == 1);
static_assert(sizeof(MeasurementSelectionSolar) == 1 && sizeof(MeasurementSelectionPcu) == 2);
static_assert(sizeof(MeasurementSelectionMpu) == 1 && sizeof(MeasurementSelectionObcCom) == 2);

class TestUplinkRecords : public QObject
{
    Q_OBJECT

private slots:
    void offsetIsStoredBigEndian()
    {
        UplinkFileDownloadRequestPacket request;
        // 0x012345 is 74565; it is stored high byte first at bytes 13 to 15, unlike the
        // little-endian fields in the other commands.
        request.setOffset(0x012345);
        const QByteArray image = request.toByteArray();
        QCOMPARE(image.mid(13, 3), QByteArray::fromHex("012345"));
        QCOMPARE(request.offset(), 74565u);
    }

    void fileDownloadFieldsLieWhereTheyBelong()
    {
        UplinkFileDownloadRequestPacket request;
        request.setFileId(7);
        request.setName(QStringLiteral("abcdefghij"));
        request.setLength(0x0A0B0C);
        request.setRelativeTime(0x102030);
        // The layout is type 0A, file id at byte 1, ten name bytes, flags byte 0x30 by default,
        // then big-endian offset, length and relative time of three bytes each, filling all 22
        // bytes.
        QCOMPARE(request.toByteArray(), QByteArray::fromHex("0A07") + "abcdefghij" +
                                            QByteArray::fromHex("30"
                                                                "000000"
                                                                "0A0B0C"
                                                                "102030"));
        QCOMPARE(request.name(), QStringLiteral("abcdefghij"));
    }

    void downloadFlagsShareTheirByte()
    {
        UplinkFileDownloadRequestPacket request;
        request.setShouldDelete(1);
        request.setTxDataRate(ComTxDatarate_125000bps);
        // shouldDelete is bit 7 and rate 7 fills bits 6..4, so 0x80 | 0x70 gives 0xF0.
        QCOMPARE(quint8(request.toByteArray().at(12)), quint8(0xF0));

        FileDownloadFlags flags;
        flags.setShouldDelete(1);
        flags.setTxDataRate(ComTxDatarate_125000bps);
        QCOMPARE(flags.toByteArray(), QByteArray::fromHex("F0"));
        flags.setShouldDelete(0);
        // Clearing shouldDelete leaves the rate bits untouched, so the byte drops to 0x70.
        QCOMPARE(flags.toByteArray(), QByteArray::fromHex("70"));
        QCOMPARE(flags.txDataRate(), ComTxDatarate_125000bps);
    }

    void overlong24BitValueSaturatesAndKeepsNeighbours()
    {
        UplinkFileDownloadRequestPacket request;
        request.setShouldDelete(1);
        request.setLength(0x0A0B0C);
        // QTest fails the test if this expected warning never arrives, so the test also checks
        // that a warning is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("24-bit field")));
        // 16777216 is 2^24, one more than the largest 24-bit value, so it is clamped to 0xFFFFFF.
        request.setOffset(16777216);
        QCOMPARE(request.offset(), 16777215u);
        // B0 is shouldDelete 0x80 plus the default rate 0x30, and the length that follows is
        // unchanged, so the clamped write stays inside its own three bytes.
        QCOMPARE(request.toByteArray().mid(12, 7), QByteArray::fromHex("B0"
                                                                       "FFFFFF"
                                                                       "0A0B0C"));
    }

    void beaconFragmentIsCutTo20Characters_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QByteArray>("stored");
        const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
        QTest::newRow("20") << twenty << twenty << twenty.toLatin1();
        // Characters past the twentieth are dropped both from the stored bytes and from what the
        // getter returns.
        QTest::newRow("25") << twenty + QStringLiteral("uvwxy") << twenty << twenty.toLatin1();
        QTest::newRow("short") << QStringLiteral("hi") << QStringLiteral("hi")
                               << QByteArray("hi") + QByteArray(18, '\0');
        // An empty fragment zero-fills all twenty bytes.
        QTest::newRow("empty") << QString() << QString() << QByteArray(20, '\0');
    }

    void beaconFragmentIsCutTo20Characters()
    {
        QFETCH(QString, fragment);
        QFETCH(QString, readBack);
        QFETCH(QByteArray, stored);
        UplinkSetBeaconPacket beacon;
        // 80 is 0x50, which becomes byte 1 of the image.
        beacon.setStartIndex(80);
        beacon.setBeaconFragment(fragment);
        QCOMPARE(beacon.beaconFragment(), readBack);
        QCOMPARE(beacon.toByteArray(), QByteArray::fromHex("0850") + stored);
    }

    void fileNameOfTenCharactersReadsBackWhole()
    {
        UplinkFileDeletePacket deletion;
        deletion.setFileNameIsFilter(1);
        // Ten characters fill the name field with no terminating zero byte, and the getter must
        // still return all ten.
        deletion.setFileName(QStringLiteral("0123456789"));
        QCOMPARE(deletion.fileName(), QStringLiteral("0123456789"));
        QCOMPARE(deletion.toByteArray(),
                 QByteArray::fromHex("0901") + "0123456789" + QByteArray(10, '\0'));
        QCOMPARE(UplinkFileDownloadRequestPacket().name(), QStringLiteral("spa_1"));
    }

    void integersAreCutToTheirFieldWidth()
    {
        UplinkStartSpectrumAnalyzerPacket spectrum;
        // rbw is one byte, so 300 keeps only its low byte, 0x2C, without the clamping and warning
        // the 24-bit fields give.
        spectrum.setRbw(300); // 300 = 0x12C
        spectrum.setMeasurementIdentifier(0xBEEF);
        spectrum.setStartTimestamp(0x01020304);
        QCOMPARE(spectrum.rbw(), 0x2C);
        // From byte 13: rbw, the identifier 0xBEEF little-endian, the 32-bit start timestamp
        // little-endian, and two zero padding bytes.
        QCOMPARE(spectrum.toByteArray().mid(13), QByteArray::fromHex("2C"
                                                                     "EFBE"
                                                                     "04030201"
                                                                     "0000"));

        UplinkMeasurementRequestPacket measurement;
        // The identifier is 16 bits, so 70000 keeps its low part, 0x1170.
        measurement.setMeasurementIdentifier(70000); // 70000 = 0x11170
        // -1 keeps its low 16 bits, so it reads back as 0xFFFF rather than -1.
        measurement.setDurationMinutes(-1);
        QCOMPARE(measurement.measurementIdentifier(), 0x1170);
        QCOMPARE(measurement.durationMinutes(), 0xFFFF);
    }

    void measurementRequestFieldsLieWhereTheyBelong()
    {
        UplinkMeasurementRequestPacket request;
        request.setStartTimestamp(0x11223344);
        request.setMeasurementIdentifier(0x5566);
        request.setDurationMinutes(0x7788);
        request.setIntervalSolarSec(1);
        request.setIntervalPcuSec(2);
        request.setIntervalMpuDecisec(3);
        request.setIntervalObcComSec(4);
        // Type, 32-bit timestamp, identifier and duration, then zero selections (solar at 9, PCU
        // at 10 and 11, MPU at 12, OBC/COM at 13 and 14), the four one-byte intervals at 15 to 18,
        // and three bytes of padding.
        QCOMPARE(request.toByteArray(), QByteArray::fromHex("0B"
                                                            "44332211"
                                                            "6655"
                                                            "8877"
                                                            "00"
                                                            "0000"
                                                            "00"
                                                            "0000"
                                                            "01020304"
                                                            "000000"));
    }

    // Bit n of a selection lies in byte n / 8 (little-endian), as 1 << (n % 8).
    void selectionBitsLieWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("byte");
        const auto row = [](const char *field, const char *property, int offset, int byte) {
            QTest::addRow("%s.%s", field, property)
                << QString::fromLatin1(field) << QString::fromLatin1(property) << offset << byte;
        };
        row("solar", "selectTemperature", 9, 0x80);
        row("solar", "selectTimestamp", 9, 0x02);
        // Bit 15 of the PCU selection lands in its second byte, 11, as 0x80.
        row("pcu", "selectSdc1InputCurrent", 11, 0x80);
        row("pcu", "selectUnregulatedBusVoltage", 11, 0x01);
        row("pcu", "selectObc1Current", 10, 0x80);
        // Bit 0 lands in the first byte, 10, as 0x01.
        row("pcu", "usePcu2", 10, 0x01);
        row("mpu", "selectMpu1Temperature", 12, 0x80);
        row("mpu", "selectMpu2Magnetometer", 12, 0x04);
        row("obcCom", "selectRtcc1Temperature", 14, 0x80);
        row("obcCom", "selectComTemperature", 14, 0x01);
        row("obcCom", "selectSpectrumTemperature", 13, 0x80);
    }

    void selectionBitsLieWhereTheyBelong()
    {
        QFETCH(QString, field);
        QFETCH(QString, property);
        QFETCH(int, offset);
        QFETCH(int, byte);
        UplinkMeasurementRequestPacket request;
        const QMetaObject &requestMeta = UplinkMeasurementRequestPacket::staticMetaObject;
        const QMetaProperty selectionProperty =
            requestMeta.property(requestMeta.indexOfProperty(field.toLatin1().constData()));
        // readOnGadget returns a copy of the selection inside a QVariant; changing it does nothing
        // to the request until it is written back.
        QVariant selection = selectionProperty.readOnGadget(&request);
        // The QVariant's user type leads to the selection gadget's meta-object, so a single row
        // table covers all four selection types.
        const QMetaObject *selectionMeta = QMetaType::metaObjectForType(selection.userType());
        QVERIFY(selectionMeta);
        const QMetaProperty bit = selectionMeta->property(
            selectionMeta->indexOfProperty(property.toLatin1().constData()));
        // data() gives a writable pointer into the copy held by the QVariant, so the bit is set on
        // that copy.
        QVERIFY(bit.writeOnGadget(selection.data(), 1));
        // Writing the edited copy back is the same copy, edit, store step the QML probe uses for
        // request.pcu.
        QVERIFY(selectionProperty.writeOnGadget(&request, selection));

        QByteArray expected = UplinkMeasurementRequestPacket().toByteArray();
        // Only one byte may differ from the default image, so a bit that spills into a
        // neighbouring field fails the comparison.
        expected[offset] = char(byte);
        QCOMPARE(request.toByteArray(), expected);
        QCOMPARE(bit.readOnGadget(selection.constData()).toInt(), 1);
        const QVariant stored = selectionProperty.readOnGadget(&request);
        // Reading the selection back from the request checks that the bit survived the round trip
        // through the image.
        QCOMPARE(bit.readOnGadget(stored.constData()).toInt(), 1);
    }

    void selectionStoresOnlyTheLowestBit_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 0;
        QTest::newRow("3") << 3 << 1;
        // Only bit 0 of the value is kept: 2 gives 0, 3 gives 1, and -1, with all bits set, gives
        // 1.
        QTest::newRow("-1") << -1 << 1;
    }

    void selectionStoresOnlyTheLowestBit()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        MeasurementSelectionPcu pcu;
        pcu.setSelectBatteryDischargeEnabled(value);
        QCOMPARE(pcu.selectBatteryDischargeEnabled(), stored);
        // selectBatteryDischargeEnabled is bit 1 of the first byte, so setting it gives 02 00.
        QCOMPARE(pcu.toByteArray(), QByteArray::fromHex(stored ? "0200" : "0000"));
    }

    void readingBytesBackGivesTheSameCommand()
    {
        UplinkOpenAntennaPacket antenna;
        antenna.setBatteryPwmTime(1500);
        // fromBytes builds a record only from the image it is given, so values that were not set
        // keep the ones in that image.
        const auto copy = UplinkOpenAntennaPacket::fromBytes(antenna.toByteArray());
        QCOMPARE(copy.batteryPwmTime(), 1500u);
        // 600000 was never set here; it comes through the image from the default of the original
        // record.
        QCOMPARE(copy.capacitorPwmChargeTime(), 600000u);
        // A short image is zero-padded, not filled with the defaults.
        QCOMPARE(UplinkOpenAntennaPacket::fromBytes(QByteArray::fromHex("06")).toByteArray(),
                 QByteArray::fromHex("06") + QByteArray(21, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestUplinkRecords)
#include "tst_uplinkrecords.moc"
