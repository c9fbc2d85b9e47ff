/*
 * Pins the downlink record layouts twice: the static_asserts fix each record's wire size and each
 * packet struct's size, and the table rows place bytes at one offset of a zero packet and read
 * them back through recordFromBytes, readPath and describe. Further rows check single status bytes
 * bit by bit, the choice between the two OBCs' readings, the order and RSSI of acknowledged
 * commands, and the front and left panel exchange. The last case covers input shorter or longer
 * than a packet, which is padded with zeros or cut.
 */
#include "recordvariants.h"
#include "solarpanelorder.h"

#include <QtTest>

using namespace t1obc;

// Sizes as the packet formats define them.
static_assert(AcknowledgedCommand::wireSize == 3);
static_assert(ObcMotionSensorReading::wireSize == 6);
static_assert(ObcMotionSensorTelemetry::wireSize == 20);
static_assert(ObcTelemetry::wireSize == 59 && ObcTelemetryPA::wireSize == 59);
static_assert(ComTelemetry::wireSize == 13);
static_assert(TidTelemetry::wireSize == 16);
static_assert(SolarPanelTelemetry::wireSize == 17);
static_assert(PcuDeploymentTelemetry::wireSize == 9);
static_assert(PcuSdcTelemetry::wireSize == 17);
static_assert(PcuBatteryTelemetry::wireSize == 11);
static_assert(PcuBusTelemetry::wireSize == 13);
static_assert(DiagnosticInfo::wireSize == 17 && DiagnosticInfoPA::wireSize == 16);
static_assert(FileEntry::wireSize == 20 && BatteryTelemetryA::wireSize == 20);
// Whole packets are checked by sizeof, so each struct must occupy exactly its packet length in
// memory.
static_assert(sizeof(SolarPanelTelemetryPacket) == 128 && sizeof(PcuTelemetryPacket) == 128);
static_assert(sizeof(OnboardTelemetryPacket) == 128 && sizeof(OnboardTelemetryPacketPA) == 128);
static_assert(sizeof(BeaconPacket) == 128 && sizeof(BeaconPacketPA) == 128);
static_assert(sizeof(BatteryPacketA) == 128);
static_assert(sizeof(SpectrumPacket) == 256 && sizeof(FileDownloadPacket) == 256);
// Status bytes are one-byte structs read bit by bit.
static_assert(sizeof(ComTxStatus) == 1 && sizeof(ObcBoardStatusPA) == 1);

namespace {

QByteArray packetWith(int size, int offset, const QByteArray &bytes)
{
    // Replacing a range as long as the bytes overwrites in place, so the packet keeps its size.
    QByteArray packet(size, '\0');
    packet.replace(offset, bytes.size(), bytes);
    return packet;
}

} // namespace

class TestDownlinkRecords : public QObject
{
    Q_OBJECT

private slots:
    // Each row places bytes at an offset of an otherwise zero packet and reads one property path.
    // Offsets are those of the packet tables (nested offsets added up by hand).
    void readsEachFieldAtItsOffset_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");
        const auto row = [](const char *record, int size, const char *path, int offset,
                            const char *hexBytes, const char *value) {
            // Row names are "record.path", such as "SolarPanelTelemetryPacket.timestamp".
            QTest::addRow("%s.%s", record, path)
                << QString::fromLatin1(record) << size << QString::fromLatin1(path) << offset
                << QByteArray::fromHex(hexBytes) << QString::fromLatin1(value);
        };
        const char *solar = "SolarPanelTelemetryPacket";
        row(solar, 128, "packetType", 0, "01", "1");
        // Little-endian: 78 56 34 12 reads as 0x12345678, which is 305419896.
        row(solar, 128, "timestamp", 1, "78563412", "305419896");
        row(solar, 128, "bottom.timestamp", 5, "01000000", "1");
        // Signed: 0xFF38 is -200.
        row(solar, 128, "front.temperature_C10", 26, "38FF", "-200");
        row(solar, 128, "right.lightSensorReading_mV", 45, "E803", "1000");
        // The panel ID sits in the top three bits: 0xE0 shifted right by 5 is 7.
        row(solar, 128, "left.status.solarPanelId", 72, "E0", "7");
        row(solar, 128, "back.outputVoltage_mV", 87, "0100", "1");
        row(solar, 128, "top.inputCurrent_mA", 98, "3412", "4660");
        row(solar, 128, "acknowledgedCommands[0].commandId", 107, "0201", "258");
        // RSSI bytes are not read as plain numbers: 0x01 and 0x02 both give -130, and 0xFF gives
        // -3.
        row(solar, 128, "acknowledgedCommands[1].receivedRssi", 112, "01", "-130");
        row(solar, 128, "acknowledgedCommands[2].commandId", 113, "FFFF", "65535");
        // Byte fields such as the 10-byte signature are described as upper-case hex.
        row(solar, 128, "signature", 118, "0102030405060708090A", "0102030405060708090A");
        const char *pcu = "PcuTelemetryPacket";
        row(pcu, 128, "deployment1.pcuBootCounter", 10, "0A00", "10");
        row(pcu, 128, "deployment2.status.removeBeforeFlight", 18, "20", "1");
        // 00 01 little-endian is 256.
        row(pcu, 128, "deployment2.pcuUptimeMinutes", 21, "0001", "256");
        row(pcu, 128, "sdc1.chain2OutputVoltage_mV", 37, "1027", "10000");
        row(pcu, 128, "sdc2.status.chain1Overvoltage", 56, "40", "1");
        row(pcu, 128, "battery1.voltage_mV", 61, "D20F", "4050");
        row(pcu, 128, "battery2.status.isDischargeEnabled", 78, "04", "1");
        row(pcu, 128, "bus1.obc2CurrentConsumption_mA", 89, "6400", "100");
        row(pcu, 128, "bus2.status.obc1Overcurrent", 104, "80", "1");
        row(pcu, 128, "acknowledgedCommands[0].commandId", 105, "0700", "7");
        row(pcu, 128, "acknowledgedCommands[2].receivedRssi", 113, "FF", "-3");
        const char *onboard = "OnboardTelemetryPacket";
        row(onboard, 128, "obc.supplyVoltage_mV", 5, "E40C", "3300");
        row(onboard, 128, "obc.rtcc2Temperature_C10", 9, "F6FF", "-10");
        row(onboard, 128, "obc.eps2PanelATemperature2_C10", 15, "0500", "5");
        // The TX status byte holds the data rate in bits 7 to 5 and the power level in bits 4 to
        // 1: 0x60 gives 3, 0x1E gives 15.
        row(onboard, 128, "obc.comTxStatus.dataRate", 17, "60", "3");
        row(onboard, 128, "obc.comTxStatus.powerLevel", 17, "1E", "15");
        row(onboard, 128, "obc.comRxCurrent_mA", 20, "3200", "50");
        row(onboard, 128, "obc.comLimiterStatus.com2LimiterOverride", 22, "04", "1");
        row(onboard, 128, "obc.motionSensor1.gyroscope.x", 23, "0080", "-32768");
        row(onboard, 128, "obc.motionSensor2.accelerometer.z", 59, "FEFF", "-2");
        row(onboard, 128, "obc.motionSensor2.temperature_C10", 61, "FA00", "250");
        row(onboard, 128, "obc.obcBoardStatus.activeCom", 63, "01", "1");
        row(onboard, 128, "com.timestamp", 64, "0A000000", "10");
        row(onboard, 128, "com.swrBridgeReading", 68, "C8", "200");
        row(onboard, 128, "com.lastReceivedRssi", 69, "01", "-130");
        // The analyzer status holds the voltage in bits 7 to 1 and the works flag in bit 0: 0xFE
        // gives 127.
        row(onboard, 128, "com.spectrumAnalyzerStatus.voltage_30mV", 70, "FE", "127");
        row(onboard, 128, "com.spectrumAnalyzerStatus.works", 70, "01", "1");
        row(onboard, 128, "com.activeComSpectrumAnalyzerTemperature_C10", 75, "0100", "1");
        // Three-byte fields are read most significant byte first, unlike the two- and four-byte
        // ones: 01 00 00 is 65536 and 01 23 45 is 0x012345, 74565.
        row(onboard, 128, "tid1.radfet1_uV", 85, "010000", "65536");
        row(onboard, 128, "tid2.radfet2_uV", 104, "012345", "74565");
        row(onboard, 128, "tid2.measurementSerial", 107, "0500", "5");
        row(onboard, 128, "acknowledgedCommands[1].commandId", 112, "0300", "3");
        const char *onboardPA = "OnboardTelemetryPacketPA";
        // The PA variant reads RTCC temperatures in whole degrees; rtcc2 sits at byte 9 in both
        // onboard variants.
        row(onboardPA, 128, "obc.rtcc1Temperature_C", 7, "ECFF", "-20");
        row(onboardPA, 128, "obc.rtcc2Temperature_C", 9, "1900", "25");
        row(onboardPA, 128, "obc.motionSensor2.gyroscope.y", 45, "0200", "2");
        row(onboardPA, 128, "obc.obcBoardStatus.flash2Status", 63, "10", "1");
        row(onboardPA, 128, "com.lastReceivedRssi", 69, "FF", "-3");
        const char *beacon = "BeaconPacket";
        // Text fields end at the first zero byte: 48 69 21 00 reads "Hi!".
        row(beacon, 128, "message", 5, "48692100", "Hi!");
        // Four-byte fields are unsigned: EF BE AD DE reads as 3735928559, not a negative number.
        row(beacon, 128, "diag.flashChecksum", 85, "EFBEADDE", "3735928559");
        row(beacon, 128, "diag.lastUplinkTimestamp", 89, "00010000", "256");
        row(beacon, 128, "diag.obcUptimeMin", 93, "000102", "258");
        row(beacon, 128, "diag.comUptimeMin", 96, "010000", "65536");
        row(beacon, 128, "diag.txVoltageDrop_10mV", 99, "FF", "255");
        row(beacon, 128, "diag.taskCount", 100, "0C", "12");
        // A status byte of 0x40 gives energy mode 2 and 0x10 sets tcxoWorks; boolean fields are
        // described as true or false.
        row(beacon, 128, "diag.status.energyMode", 101, "40", "2");
        row(beacon, 128, "diag.status.tcxoWorks", 101, "10", "true");
        row(beacon, 128, "versionInfo", 102, "76312E3200", "v1.2");
        row(beacon, 128, "acknowledgedCommands[0].commandId", 109, "0100", "1");
        const char *beaconPA = "BeaconPacketPA";
        row(beaconPA, 128, "diag.validPackets", 85, "10270000", "10000");
        row(beaconPA, 128, "diag.wrongSizedPackets", 89, "0200", "2");
        row(beaconPA, 128, "diag.packetsWithFailedGolayDecoding", 91, "0300", "3");
        row(beaconPA, 128, "diag.packetsWithWrongSignature", 93, "0400", "4");
        row(beaconPA, 128, "diag.packetsWithInvalidSerialNumber", 95, "0900", "9");
        row(beaconPA, 128, "diag.uartErrorCounter", 97, "01000000", "1");
        // In the PA beacon the error counters fill the diagnostic block, so the acknowledged
        // commands start at 101 instead of 109.
        row(beaconPA, 128, "acknowledgedCommands[0].commandId", 101, "2A00", "42");
        row(beaconPA, 128, "acknowledgedCommands[2].receivedRssi", 109, "02", "-130");
        const char *battery = "BatteryPacketA";
        // The type byte is unsigned: 0x83 is 131.
        row(battery, 128, "packetType", 0, "83", "131");
        row(battery, 128, "panel1.valid", 5, "01", "true");
        // Each battery panel is 20 bytes from byte 5, so panel 2 starts at 25; valid is true only
        // for 1, so 02 reads false.
        row(battery, 128, "panel2.valid", 25, "02", "false");
        // Panel 3 starts at 45 and its bus byte at 46; 1 is described as bus 2.
        row(battery, 128, "panel3.oneWireBus", 46, "01", "2");
        // Panel 4 starts at 65 with its timestamp two bytes in: 04 03 02 01 is 0x01020304,
        // 16909060.
        row(battery, 128, "panel4.timestamp", 67, "04030201", "16909060");
        row(battery, 128, "signature", 118, "FFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFF");
        const char *spectrum = "SpectrumPacket";
        row(spectrum, 256, "packetType", 0, "05", "5");
        // 00 E1 F5 05 is 0x05F5E100, which is 100000000.
        row(spectrum, 256, "startFreq", 5, "00E1F505", "100000000");
        row(spectrum, 256, "stepSize", 9, "80250000", "9600");
        row(spectrum, 256, "rbw", 13, "05", "5");
        row(spectrum, 256, "index", 14, "02", "2");
        row(spectrum, 256, "count", 15, "03", "3");
        // 224 is the length of the data field that starts at 22 and ends at the signature at 246.
        row(spectrum, 256, "dataLength", 16, "E000", "224");
        row(spectrum, 256, "reqUplinkSerial", 18, "0100", "1");
        row(spectrum, 256, "measurementId", 20, "FFFF", "65535");
        row(spectrum, 256, "signature", 246, "0102030405060708090A", "0102030405060708090A");
        const char *file = "FileDownloadPacket";
        // Index and count are two-byte fields at 5 and 7, unlike SpectrumPacket's one-byte index
        // and count at 14 and 15.
        row(file, 256, "index", 5, "0100", "1");
        row(file, 256, "count", 7, "0200", "2");
        // The file entry starts at 9: type at 9, page address at 10, a three-byte size at 12,
        // timestamp at 15 and a 10-byte name at 19, 20 bytes in all.
        row(file, 256, "entry.type", 9, "15", "21");
        row(file, 256, "entry.pageAddr", 10, "3412", "4660");
        row(file, 256, "entry.size", 12, "000102", "258");
        row(file, 256, "entry.timestamp", 15, "01000000", "1");
        row(file, 256, "entry.name", 19, "7370615F31", "spa_1");
        row(file, 256, "signature", 246, "0A090807060504030201", "0A090807060504030201");
    }

    void readsEachFieldAtItsOffset()
    {
        QFETCH(QString, record);
        QFETCH(int, size);
        QFETCH(QString, path);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        const QVariant packet = recordFromBytes(record, packetWith(size, offset, bytes));
        // recordFromBytes must know the record name and return a valid variant.
        QVERIFY(packet.isValid());
        // recordBytes of the result must again be the whole packet, so a record that lost or
        // gained bytes fails here.
        QCOMPARE(recordBytes(packet).size(), size);
        QCOMPARE(describe(readPath(packet, path)), value);
    }

    void dataFieldsCoverTheirWholeRange_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("size");
        // Both end at byte 246, where the 10-byte signature begins: 22 + 224 and 29 + 217.
        QTest::newRow("spectrum") << QStringLiteral("SpectrumPacket") << 22 << 224;
        QTest::newRow("file download") << QStringLiteral("FileDownloadPacket") << 29 << 217;
    }

    void dataFieldsCoverTheirWholeRange()
    {
        QFETCH(QString, record);
        QFETCH(int, first);
        QFETCH(int, size);
        QByteArray packet(256, '\0');
        // Every byte holds its own index, 0 to 255, so the compared slice checks both where the
        // data starts and how long it is.
        for (int i = 0; i < packet.size(); ++i)
            packet[i] = char(i);
        const QByteArray data =
            readPath(recordFromBytes(record, packet), QStringLiteral("data")).toByteArray();
        QCOMPARE(data, packet.mid(first, size));
    }

    void textFieldWithoutZeroByteIsWhole()
    {
        const QByteArray letters(80, 'm');
        // 80 letters fill the message field from 5 up to the diagnostics at 85 with no zero byte,
        // and the text is read whole.
        const auto full = BeaconPacket::fromBytes(packetWith(128, 5, letters));
        QCOMPARE(full.message(), QString::fromLatin1(letters));
        // Here byte 5 stays zero, so the message is empty even with letters after it.
        const auto empty = BeaconPacket::fromBytes(packetWith(128, 6, letters.left(79)));
        QCOMPARE(empty.message(), QString());
        // The version text ends at the packet's first zero byte after it.
        const auto version = BeaconPacket::fromBytes(packetWith(128, 102, "1.2.345"));
        QCOMPARE(version.versionInfo(), QStringLiteral("1.2.345"));
    }

    void statusBytesReadTheirBits_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("dataRate");
        QTest::addColumn<int>("powerLevel");
        // 0xE0 sets the rate alone, 0x1E the power alone, and bit 0 belongs to neither.
        QTest::newRow("0xFF") << 0xFF << 7 << 15;
        QTest::newRow("0xE0") << 0xE0 << 7 << 0;
        QTest::newRow("0x1E") << 0x1E << 0 << 15;
        QTest::newRow("0x01 unused bit") << 0x01 << 0 << 0;
    }

    void statusBytesReadTheirBits()
    {
        QFETCH(int, byte);
        QFETCH(int, dataRate);
        QFETCH(int, powerLevel);
        const auto status = ComTxStatus::fromBytes(QByteArray(1, char(byte)));
        QCOMPARE(status.dataRate(), dataRate);
        QCOMPARE(status.powerLevel(), powerLevel);
    }

    void antennaStatusIsOneCharacter_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("panelId");
        QTest::addColumn<QString>("antenna");
        // Bit 4 gives "X" and bit 3 gives "1"; with both set (0x18) "X" wins, and with neither it
        // is "0".
        QTest::newRow("0x10") << 0x10 << 0 << QStringLiteral("X");
        QTest::newRow("0x08") << 0x08 << 0 << QStringLiteral("1");
        QTest::newRow("0x00") << 0x00 << 0 << QStringLiteral("0");
        QTest::newRow("0x18") << 0x18 << 0 << QStringLiteral("X");
        // 0xA7 has bits 4 and 3 clear, so the antenna reads "0" while the top three bits give
        // panel 5.
        QTest::newRow("0xA7") << 0xA7 << 5 << QStringLiteral("0");
    }

    void antennaStatusIsOneCharacter()
    {
        QFETCH(int, byte);
        QFETCH(int, panelId);
        QFETCH(QString, antenna);
        const auto status = SolarPanelStatus::fromBytes(QByteArray(1, char(byte)));
        QCOMPARE(status.solarPanelId(), panelId);
        QCOMPARE(status.antennaStatus(), antenna);
    }

    // Board status bits: 7/6 motion sensors, 5/4 flash, 3/2 RTCC, 1 active OBC.
    void boardStatusFollowsTheActiveObc_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("motionSensor");
        QTest::addColumn<int>("flash");
        QTest::addColumn<int>("rtcc");
        // Bit 1 picks the set: clear reads bits 7, 5 and 3, set reads 6, 4 and 2; 0x46 has bits 6,
        // 2 and 1, giving motion sensor 1, flash 0, RTCC 1.
        QTest::newRow("first units set, first OBC") << 0xA8 << 1 << 1 << 1;
        QTest::newRow("first units set, second OBC") << 0xAA << 0 << 0 << 0;
        QTest::newRow("second units set, second OBC") << 0x56 << 1 << 1 << 1;
        QTest::newRow("second units set, first OBC") << 0x54 << 0 << 0 << 0;
        QTest::newRow("mixed, second OBC") << 0x46 << 1 << 0 << 1;
    }

    void boardStatusFollowsTheActiveObc()
    {
        QFETCH(int, byte);
        QFETCH(int, motionSensor);
        QFETCH(int, flash);
        QFETCH(int, rtcc);
        const auto status = ObcBoardStatusPA::fromBytes(QByteArray(1, char(byte)));
        QCOMPARE(status.motionSensorStatus(), motionSensor);
        QCOMPARE(status.flashStatus(), flash);
        QCOMPARE(status.rtccStatus(), rtcc);
    }

    void obcTelemetryFollowsTheActiveObc_data()
    {
        QTest::addColumn<int>("boardStatus");
        QTest::addColumn<int>("rtccTemperature");
        QTest::addColumn<int>("gyroscopeX");
        QTest::newRow("first OBC") << 0x00 << -7 << 100;
        QTest::newRow("second OBC") << 0x02 << 31 << -100;
    }

    void obcTelemetryFollowsTheActiveObc()
    {
        QFETCH(int, boardStatus);
        QFETCH(int, rtccTemperature);
        QFETCH(int, gyroscopeX);
        // rtcc1 -7 at 2, rtcc2 31 at 4, motion sensor 1 x 100 at 18, sensor 2 x -100 at 38.
        QByteArray obc(59, '\0');
        obc.replace(2, 4, QByteArray::fromHex("F9FF1F00"));
        obc.replace(18, 2, QByteArray::fromHex("6400"));
        obc.replace(38, 2, QByteArray::fromHex("9CFF"));
        // The board status is the last of the 59 bytes; its bit 1 picks which RTCC temperature and
        // which motion sensor the getters return.
        obc[58] = char(boardStatus);
        const auto telemetry = ObcTelemetryPA::fromBytes(obc);
        QCOMPARE(int(telemetry.rtccTemperature_C()), rtccTemperature);
        QCOMPARE(int(telemetry.motionSensor().gyroscope().x()), gyroscopeX);
    }

    void acknowledgedCommandsComeInByteOrder()
    {
        // Three 3-byte entries from 109, each a little-endian command ID and one RSSI byte,
        // filling the bytes up to the signature at 118.
        const auto packet = OnboardTelemetryPacketPA::fromBytes(
            packetWith(128, 109, QByteArray::fromHex("0100C80200C90300CA")));
        const QVariantList commands = packet.acknowledgedCommands();
        QCOMPARE(commands.size(), 3);
        for (int i = 0; i < commands.size(); ++i) {
            const auto command = commands[i].value<AcknowledgedCommand>();
            QCOMPARE(int(command.commandId()), i + 1);
            // 0xC8 + i: 200 -> -31, 201 -> -30.5 -> -30, 202 -> -30
            QCOMPARE(int(command.receivedRssi()), i == 0 ? -31 : -30);
        }
    }

    void hux1ExchangesFrontAndLeftPanels()
    {
        QByteArray sent(128, '\0');
        for (int i = 0; i < sent.size(); ++i)
            sent[i] = char(i);
        const auto asSent = SolarPanelTelemetryPacket::fromBytes(sent);
        // Front is at 22 and left at 56, 17 bytes each; the result has them swapped and every
        // other byte unchanged.
        const auto exchanged = exchangeFrontAndLeft(asSent);

        QByteArray expected = sent;
        expected.replace(22, 17, sent.mid(56, 17));
        expected.replace(56, 17, sent.mid(22, 17));
        QCOMPARE(exchanged.toByteArray(), expected);
        QCOMPARE(exchanged.front().toByteArray(), sent.mid(56, 17));
        QCOMPARE(exchanged.left().toByteArray(), sent.mid(22, 17));
        // The input packet is left as it was; the exchange returns a new one.
        QCOMPARE(asSent.toByteArray(), sent);
    }

    void shortInputIsZeroPaddedAndLongInputCut()
    {
        // A two-byte input is padded with zeros to 128 bytes; the timestamp at bytes 1 to 4 is
        // then 01 00 00 00, which is 1.
        const auto shortPacket = OnboardTelemetryPacket::fromBytes(QByteArray::fromHex("0301"));
        QCOMPARE(shortPacket.toByteArray(), QByteArray::fromHex("0301") + QByteArray(126, '\0'));
        QCOMPARE(shortPacket.timestamp(), 1u);
        QCOMPARE(shortPacket.signature(), QByteArray(10, '\0'));

        const QByteArray longInput(300, '\x07');
        // Input past 256 bytes is cut, and empty input gives an all-zero packet.
        QCOMPARE(SpectrumPacket::fromBytes(longInput).toByteArray(), longInput.left(256));
        QCOMPARE(SpectrumPacket::fromBytes(QByteArray()).toByteArray(), QByteArray(256, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestDownlinkRecords)
#include "tst_downlinkrecords.moc"
