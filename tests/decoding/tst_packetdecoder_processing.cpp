// Decoded packets: types and sizes, records per satellite, side effects, repeat suppression,
// upload entries, manual input, and the whole chain from coded frames.

#include "decodertestfixture.h"
#include "decoderframes.h"
#include "downlinkpackets.h"
#include "messagecapture.h"
#include "obcregistration.h"

#include <QtTest>

using namespace DownlinkFrames;
using Satellites = SatelliteChanger::Satellites;

namespace {

// A spectrum (type 5) or file download (type 7) part with its index and count.
QByteArray part(int type, int index, int count, quint32 seed = 1)
{
    QByteArray bytes = packet(type, 256, seed);
    // Parts are 256 bytes. A spectrum keeps index and count in the single bytes 14 and 15, and a
    // file part keeps them as little-endian 16-bit words at 5 and 7. For example, part(7, 1, 12)
    // gives bytes 5..8 = 01 00 0C 00, labelled "File download 2/12".
    if (type == 5) {
        bytes[14] = static_cast<char>(index);
        bytes[15] = static_cast<char>(count);
    } else {
        qToLittleEndian<quint16>(static_cast<quint16>(index), bytes.data() + 5);
        qToLittleEndian<quint16>(static_cast<quint16>(count), bytes.data() + 7);
    }
    return bytes;
}

// Telemetry 2 (acknowledgements at bytes 105..113) with the given command numbers.
QByteArray telemetry2WithAcks(const QList<quint16> &commandIds, quint32 seed)
{
    QByteArray bytes = packet(2, 128, seed);
    // Entry i starts at 105 + 3i with a little-endian 16-bit command number. Its third byte keeps
    // what packet() put there.
    for (int i = 0; i < commandIds.size(); ++i)
        qToLittleEndian(commandIds.at(i), bytes.data() + 105 + 3 * i);
    return bytes;
}

QString typeName(const QVariant &value)
{
    // The registered name of the value's type, compared with the record class names in the tables.
    return QString::fromLatin1(QMetaType::typeName(value.userType()));
}

QString nowIso()
{
    // ISO strings of UTC times to the second compare in time order as plain strings.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

} // namespace

// Lets Satellites serve as a QTest column and be held in a QVariant.
Q_DECLARE_METATYPE(Satellites)

class PacketDecoderProcessingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        t1obc::registerTypes();
        // The names the decoder's signals declare, as start-up registers them.
        qRegisterMetaType<Satellites>("SatelliteChanger::Satellites");
        qRegisterMetaType<std::uint16_t>("uint16_t");
    }

    void refusesUnknownTypesAndWrongSizes_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("info");
        // Telemetry is refused at 127 and at 129 bytes, a spectrum at 128 and a file part at 257;
        // types 0, 8 and 151 are refused outright.
        QTest::newRow("type 0") << packet(0, 128, 1) << "Invalid packet type";
        QTest::newRow("type 8") << packet(8, 128, 1) << "Invalid packet type";
        QTest::newRow("type 151") << packet(151, 128, 1) << "Invalid packet type";
        QTest::newRow("telemetry of 127 bytes")
            << packet(1, 127, 1) << "Packet was too short for its type";
        QTest::newRow("spectrum of 128 bytes")
            << packet(5, 128, 1) << "Packet was too short for its type";
        QTest::newRow("telemetry of 129 bytes")
            << packet(1, 129, 1) << "Packet was too long for its type";
        QTest::newRow("file part of 257 bytes")
            << packet(7, 257, 1) << "Packet was too long for its type";
    }
    void refusesUnknownTypesAndWrongSizes()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QString, info);
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARN1);
        MessageCapture messages;

        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(packet));

        // A refusal comes as an info message, not a warning.
        QCOMPARE(messages.infos(), QStringList{info});
        QCOMPARE(f.rows.count(), 0);
        QCOMPARE(f.steering, QStringList()); // typed in: reception is left alone
    }

    // A received packet refused once decoded restarts the time-out all the same.
    void aRefusedLivePacketRestartsTheTimeout()
    {
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARN1);
        MessageCapture messages;

        // receiveLive returns the time-out entry it expects. The single TX Sync row shows it sent
        // a sync frame before the packet.
        const QString timeout = f.receiveLive(packet(8, 128, 1));

        QCOMPARE(messages.infos().last(), QStringLiteral("Invalid packet type"));
        QCOMPARE(f.column(2), QStringList{"TX Sync"});
        // Only the stop and the restarted time-out are steered: no return to sync frames.
        QCOMPARE(f.steering, QStringList({"stop", timeout}));
    }

    void recordOfEachTypeForEachSatellite_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Satellites>("satellite");
        // An empty record means no row at all; "bool" means a row whose record is a false bool
        // with no readable text.
        QTest::addColumn<QString>("record"); // empty: not accepted; "bool": no record
        QTest::addColumn<QString>("label");

        const auto row = [](const char *name, int type, Satellites satellite, const char *record,
                            const char *label) {
            QTest::newRow(name) << type << satellite << QString::fromLatin1(record)
                                << QString::fromLatin1(label);
        };
        row("1 TARN-1", 1, Satellites::TARN1, "t1obc::SolarPanelTelemetryPacket", "Telemetry 1/4");
        row("1 TARN-P", 1, Satellites::TARNP, "t1obc::SolarPanelTelemetryPacket", "Telemetry 1/4");
        // With no satellite chosen, even telemetry 1 is not accepted.
        row("1 UNSET", 1, Satellites::UNSET, "", "");
        row("2 HUX-1", 2, Satellites::HUX1, "t1obc::PcuTelemetryPacket", "Telemetry 2/4");
        row("3 TARN-1", 3, Satellites::TARN1, "t1obc::OnboardTelemetryPacket", "Telemetry 3/4");
        row("3 TARN-P", 3, Satellites::TARNP, "t1obc::OnboardTelemetryPacketPA", "Telemetry 3/4");
        row("3 HUX-1", 3, Satellites::HUX1, "t1obc::OnboardTelemetryPacketPA", "Telemetry 3/4");
        row("4 TARN-1", 4, Satellites::TARN1, "t1obc::BeaconPacket", "Telemetry 4/4");
        row("4 TARN-P", 4, Satellites::TARNP, "t1obc::BeaconPacketPA", "Telemetry 4/4");
        row("4 HUX-1", 4, Satellites::HUX1, "t1obc::BeaconPacketPA", "Telemetry 4/4");
        row("6 TARN-1", 6, Satellites::TARN1, "", "");
        row("6 TARN-P", 6, Satellites::TARNP, "bool", "File info");
        row("6 HUX-1", 6, Satellites::HUX1, "bool", "File info");
        row("33 TARN-1", 33, Satellites::TARN1, "", "");
        row("33 TARN-P", 33, Satellites::TARNP, "bool", "TARN-P - Telemetry 1/2");
        row("34 TARN-P", 34, Satellites::TARNP, "bool", "TARN-P - Telemetry 2/2");
        row("34 HUX-1", 34, Satellites::HUX1, "", "");
        row("129 TARN-P", 129, Satellites::TARNP, "", "");
        row("129 HUX-1", 129, Satellites::HUX1, "bool", "HUX-1 - Telemetry 1/3");
        row("130 HUX-1", 130, Satellites::HUX1, "bool", "HUX-1 - Telemetry 2/3");
        row("131 TARN-1", 131, Satellites::TARN1, "", "");
        row("131 TARN-P", 131, Satellites::TARNP, "", "");
        row("131 HUX-1", 131, Satellites::HUX1, "t1obc::BatteryPacketA", "HUX-1 - Telemetry 3/3");
    }
    void recordOfEachTypeForEachSatellite()
    {
        QFETCH(int, type);
        QFETCH(Satellites, satellite);
        QFETCH(QString, record);
        QFETCH(QString, label);
        DecoderFixture f;
        f.decoder.changeSatellite(satellite);
        const QByteArray bytes = packet(type, 128, 3);

        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(bytes));

        if (record.isEmpty()) {
            QCOMPARE(f.rows.count(), 0);
            return;
        }
        QCOMPARE(f.rows.count(), 1);
        const QList<QVariant> row = f.rows.first();
        QCOMPARE(row.at(2).toString(), label);
        // Packets typed in as decoded bytes are marked PRE-DECODED in the encoding column.
        QCOMPARE(row.at(3).toString(), QStringLiteral("PRE-DECODED"));
        // Column 4 shows the packet's last 10 bytes.
        QCOMPARE(row.at(4).toString(), hex(bytes.right(10)));
        QCOMPARE(row.at(6).toString(), hex(bytes));
        const QVariant value = row.at(8).value<QVariant>();
        QCOMPARE(typeName(value), record);
        if (record == QLatin1String("bool")) {
            QCOMPARE(value.toBool(), false);
            QCOMPARE(row.at(7).toString(), QString());
        } else {
            QVERIFY(!row.at(7).toString().isEmpty());
        }
    }

    void partsAreLabelledWithTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("record");
        QTest::newRow("spectrum 1 of 3") << part(5, 0, 3) << "Spectrum data 1/3"
                                         << "t1obc::SpectrumPacket";
        QTest::newRow("file 2 of 12") << part(7, 1, 12) << "File download 2/12"
                                      << "t1obc::FileDownloadPacket";
    }
    void partsAreLabelledWithTheirPlace()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QString, label);
        QFETCH(QString, record);
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARNP);

        const QString timeout = f.receiveLive(packet);

        QCOMPARE(f.column(2), QStringList({"TX Sync", label}));
        QCOMPARE(typeName(f.rows.last().at(8).value<QVariant>()), record);
        QCOMPARE(f.steering, QStringList({"stop", timeout}));
    }

    void hux1SolarPanelRecordHasFrontAndLeftExchanged()
    {
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::HUX1);
        const QByteArray bytes = packet(1, 128, 5);

        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(bytes));

        const auto record =
            f.rows.first().at(8).value<QVariant>().value<t1obc::SolarPanelTelemetryPacket>();
        // Each panel is 17 bytes: bottom from byte 5, left from byte 22, front from byte 56.
        QCOMPARE(record.front().toByteArray(), bytes.mid(56, 17));
        QCOMPARE(record.left().toByteArray(), bytes.mid(22, 17));
        QCOMPARE(record.bottom().toByteArray(), bytes.mid(5, 17));
        // The raw hex stays as received; only the record maps the bytes.
        QCOMPARE(f.rows.first().at(6).toString(), hex(bytes));
    }

    void aBeaconSendsTheReceiversBackToSyncFrames_data()
    {
        QTest::addColumn<Satellites>("satellite");
        QTest::addColumn<int>("rows");
        // With no satellite the beacon gets no row, yet the receivers are still sent back.
        QTest::newRow("no satellite") << Satellites::UNSET << 0;
        QTest::newRow("TARN-1") << Satellites::TARN1 << 1;
        QTest::newRow("HUX-1") << Satellites::HUX1 << 1;
    }
    void aBeaconSendsTheReceiversBackToSyncFrames()
    {
        QFETCH(Satellites, satellite);
        QFETCH(int, rows);
        DecoderFixture f;
        f.decoder.changeSatellite(satellite);

        const QString timeout = f.receiveLive(packet(4, 128, 2));

        // Between the first stop and the time-out receiveLive expects, the beacon adds a stop and
        // the reset to 70-byte sync frames.
        QCOMPARE(f.steering, QStringList({"stop", "stop", "rate 1250", "length 70", timeout}));
        QCOMPARE(f.rows.count(), 1 + rows); // the sync frame's, and the beacon's if accepted
    }

    void theLastPartSendsTheReceiversBackToSyncFramesWithoutTimeout_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("spectrum") << 5;
        QTest::newRow("file download") << 7;
    }
    void theLastPartSendsTheReceiversBackToSyncFramesWithoutTimeout()
    {
        QFETCH(int, type);
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARN1);

        // Index 2 of 3 is the last part.
        f.receiveLive(part(type, 2, 3));

        // No time-out entry follows the return to sync frames.
        QCOMPARE(f.steering, QStringList({"stop", "stop", "rate 1250", "length 70"}));
        // The two rows are the sync frame's and the part's.
        QCOMPARE(f.rows.count(), 2);
    }

    void spectrumPartsGoToTheSpectrumReceiver()
    {
        DecoderFixture f;
        QSignalSpy spectrum(&f.decoder, &PacketDecoder::newSpectrumPacket);
        f.decoder.changeSatellite(Satellites::TARNP);
        const QByteArray bytes = part(5, 0, 2);

        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(bytes));

        QCOMPARE(spectrum.count(), 1);
        // The spectrum record carries the packet's bytes unchanged.
        QCOMPARE(spectrum.first().at(0).value<t1obc::SpectrumPacket>().toByteArray(), bytes);
    }

    void acknowledgedCommandsRaiseTheHighestNumber()
    {
        DecoderFixture f;
        QSignalSpy highest(&f.decoder, &PacketDecoder::newCommandIdSignal);
        QSignalSpy acknowledged(&f.decoder, &PacketDecoder::newCommandAcknowledged);
        f.decoder.changeSatellite(Satellites::TARN1);
        const QString before = nowIso();

        f.decoder.manualPacketInput(QStringLiteral("MANUAL"),
                                    hex(telemetry2WithAcks({0, 7, 5}, 1)));
        f.decoder.manualPacketInput(QStringLiteral("MANUAL"),
                                    hex(telemetry2WithAcks({7, 6, 9}, 2)));

        // Traced: 0 is announced first, 7 is higher, and 5 is skipped. In the second packet 7
        // equals the highest, 6 is skipped, and 9 is higher.
        QList<int> highestIds;
        for (const QList<QVariant> &signal : highest)
            highestIds << signal.at(0).toInt();
        // An empty entry counts like any other; an equal number is announced again.
        QCOMPARE(highestIds, QList<int>({0, 7, 7, 9}));
        QList<int> acknowledgedIds;
        for (const QList<QVariant> &signal : acknowledged) {
            acknowledgedIds << signal.at(0).toInt();
            const QString stamp = signal.at(1).toString();
            QVERIFY2(stamp >= before && stamp <= nowIso(), qPrintable(stamp));
        }
        // Every entry is acknowledged, in packet order, whether or not it raised the highest
        // number.
        QCOMPARE(acknowledgedIds, QList<int>({0, 7, 5, 7, 6, 9}));
    }

    void repeatsAreSuppressedPerSource()
    {
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARN1);
        const QString a = hex(packet(3, 128, 1));
        const QString b = hex(packet(3, 128, 2));
        const QString one = QStringLiteral("SDR 5000 BPS");
        const QString other = QStringLiteral("GNDConnection");

        f.decoder.manualPacketInput(one, a);
        f.decoder.manualPacketInput(one, a);   // repeat: not listed
        f.decoder.manualPacketInput(other, a); // another source: listed
        f.decoder.manualPacketInput(one, b);
        f.decoder.manualPacketInput(one, a); // not the last of its source: listed again

        // The listed rows are a from one, a from other, b from one, and a from one again.
        QCOMPARE(f.column(1), QStringList({one, other, one, one}));
        QCOMPARE(f.column(6), QStringList({a, a, b, a}));
        // Five inputs and four uploads: the suppressed repeat is not uploaded either. Since the
        // source name is no "MANUAL", these typed-in packets are uploaded.
        QCOMPARE(f.uploads.count(), 4);
    }

    void aSyncFrameEndsTheRepeatOfTheLastPacket()
    {
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARN1);
        const QString source = QStringLiteral("SDR 5000 BPS");
        const QString a = hex(packet(3, 128, 1));

        f.decoder.manualPacketInput(source, a);
        f.receive(syncFrame(3, 3), source);
        // Two sync rows in a row, both listed.
        f.receive(syncFrame(3, 3), source); // sync rows are never suppressed
        // The sync frames came between, so this a is no repeat.
        f.decoder.manualPacketInput(source, a);

        QCOMPARE(f.column(2),
                 QStringList({"Telemetry 3/4", "TX Sync", "TX Sync", "Telemetry 3/4"}));
    }

    void uploadEntries_data()
    {
        QTest::addColumn<Satellites>("satellite");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("received, TARN-1") << Satellites::TARN1 << "SDR 5000 BPS" << true;
        QTest::newRow("received, HUX-1") << Satellites::HUX1 << "GNDConnection" << true;
        QTest::newRow("no satellite") << Satellites::UNSET << "SDR 5000 BPS" << false;
        QTest::newRow("typed in") << Satellites::TARNP << "MANUAL" << false;
    }
    void uploadEntries()
    {
        QFETCH(Satellites, satellite);
        QFETCH(QString, source);
        QFETCH(bool, uploaded);
        DecoderFixture f;
        f.decoder.changeSatellite(satellite);
        const QByteArray bytes = packet(1, 128, 4);

        f.receive(syncFrame(1, 1), source);
        f.decoder.manualPacketInput(source, hex(bytes));
        // The second identical input from the same source is suppressed.
        f.decoder.manualPacketInput(source, hex(bytes));

        // Sync rows are never uploaded, typed-in packets are listed all the same.
        QCOMPARE(f.column(2).first(), QStringLiteral("TX Sync"));
        // With no satellite, telemetry 1 is not accepted, leaving only the sync row.
        QCOMPARE(f.rows.count(), satellite == Satellites::UNSET ? 1 : 2);
        if (uploaded) {
            QCOMPARE(f.uploads.count(), 1);
            QCOMPARE(f.uploads.first().at(0).toString(), hex(bytes));
            // The upload carries the hex and the satellite chosen.
            QCOMPARE(f.uploads.first().at(1).value<Satellites>(), satellite);
        } else {
            QCOMPARE(f.uploads.count(), 0);
        }
    }

    void typedInDecodedPacketIsListedButNotLogged()
    {
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARNP);
        const QString before = nowIso();
        const QByteArray bytes = packet(3, 128, 9);

        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(bytes));

        QCOMPARE(f.rows.count(), 1);
        const QList<QVariant> row = f.rows.first();
        // The row is stamped with the current time, as no receiver time exists.
        QVERIFY(row.at(0).toString() >= before);
        QCOMPARE(row.at(1).toString(), QStringLiteral("MANUAL"));
        QCOMPARE(row.at(3).toString(), QStringLiteral("PRE-DECODED"));
        QCOMPARE(row.at(5).toString(), QStringLiteral("TARN-P"));
        QCOMPARE(typeName(row.at(8).value<QVariant>()),
                 QStringLiteral("t1obc::OnboardTelemetryPacketPA"));
        // A typed-in packet has 0 in column 9.
        QCOMPARE(row.at(9).toInt(), 0);
        // Decoded bytes are not written to the packets file; coded frames typed in are, as the
        // next test shows.
        QVERIFY(!QFile::exists(f.packetsFilePath()));
    }

    void typedInCodedFrameIsDecodedInTheModeOfItsLength_data()
    {
        QTest::addColumn<QByteArray>("frame");
        // Each frame carries a packet of type 8, which is refused once decoded.
        QTest::newRow("AO40Short") << ao40ShortFrame(packet(8, 128, 1));
        QTest::newRow("AO40") << ao40Frame(packet(8, 256, 1));
        QTest::newRow("RA128") << raFrame(packet(8, 128, 1));
        QTest::newRow("RA256") << raFrame(packet(8, 256, 1));
        QTest::newRow("RA512") << raFrame(packet(8, 512, 1));
        QTest::newRow("RA1024") << raFrame(packet(8, 1024, 1));
        QTest::newRow("RA2048") << raFrame(packet(8, 2048, 1));
    }
    void typedInCodedFrameIsDecodedInTheModeOfItsLength()
    {
        QFETCH(QByteArray, frame);
        DecoderFixture f;
        MessageCapture messages;

        // No sync frame came before: the frame's length alone chooses the mode.
        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(frame));

        // This info shows that decoding reached the packet-type check.
        QCOMPARE(messages.infos(), QStringList{QStringLiteral("Invalid packet type")});
        // Typed in: no rate, length or time-out for the receivers.
        QCOMPARE(f.steering, QStringList());
        QFile file(f.packetsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString line = QString::fromLatin1(file.readAll());
        QVERIFY(line.startsWith(QStringLiteral("Timestamp: ")));
        QVERIFY(line.endsWith(QStringLiteral("\tSource: MANUAL\tENCODED data: ") + hex(frame) +
                              QLatin1Char('\n')));
    }

    // Packets loaded while a pass is received: the live packet announced before them is still
    // decoded in the announced mode, and its time-out runs on.
    void typedInPacketsLeaveLiveReceptionAlone()
    {
        DecoderFixture f;
        f.decoder.changeSatellite(Satellites::TARN1);
        const QByteArray live = packet(1, 128, 3);
        f.receive(syncFrame(DecoderFixture::liveRateCode, 3));
        f.steering.clear();

        // A spectrum part, a beacon and a last part: received live, the last two would steer the
        // receivers.
        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(ao40Frame(part(5, 0, 3, 4))));
        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(packet(4, 128, 5))); // a beacon
        f.decoder.manualPacketInput(QStringLiteral("MANUAL"), hex(part(7, 2, 3))); // a last part
        QCOMPARE(f.steering, QStringList());
        // The RA128 frame fits the mode announced before the typed-in packets.
        f.receive(raFrame(live));

        QCOMPARE(f.column(1),
                 QStringList({"SDR 1250 BPS", "MANUAL", "MANUAL", "MANUAL", "SDR 1250 BPS"}));
        QCOMPARE(f.column(6).last(), hex(live));
        // The live packet steers again, starting with the stop.
        QCOMPARE(f.steering.first(), QStringLiteral("stop"));
    }

    void fullChainFromCodedFrames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Satellites>("satellite");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("record");

        const QByteArray pcu = packet(2, 128, 11);
        QTest::newRow("AO40Short")
            << 1 << Satellites::TARN1 << pcu << ao40ShortFrame(pcu) << "AO40Short"
            << "Telemetry 2/4"
            << "t1obc::PcuTelemetryPacket";
        const QByteArray file = part(7, 0, 2, 12);
        QTest::newRow("AO40") << 2 << Satellites::TARNP << file << ao40Frame(file) << "AO40"
                              << "File download 1/2"
                              << "t1obc::FileDownloadPacket";
        const QByteArray onboard = packet(3, 128, 13);
        QTest::newRow("RA128") << 3 << Satellites::TARNP << onboard << raFrame(onboard) << "RA128"
                               << "Telemetry 3/4"
                               << "t1obc::OnboardTelemetryPacketPA";
        const QByteArray spectrum = part(5, 0, 3, 14);
        QTest::newRow("RA256") << 4 << Satellites::HUX1 << spectrum << raFrame(spectrum) << "RA256"
                               << "Spectrum data 1/3"
                               << "t1obc::SpectrumPacket";
        // No packet type is longer than 256 bytes: the larger blocks decode, then are refused.
        for (const int size : {512, 1024, 2048}) {
            const QByteArray block = packet(1, size, 15);
            // The larger sizes map 512 to mode 5, 1024 to 6 and 2048 to 7.
            QTest::newRow(qPrintable(QStringLiteral("RA%1").arg(size)))
                << (size == 512    ? 5
                    : size == 1024 ? 6
                                   : 7)
                << Satellites::TARN1 << block << raFrame(block) << QString() << QString()
                << QString();
        }
    }
    void fullChainFromCodedFrames()
    {
        QFETCH(int, mode);
        QFETCH(Satellites, satellite);
        QFETCH(QByteArray, packet);
        QFETCH(QByteArray, frame);
        QFETCH(QString, encoding);
        QFETCH(QString, label);
        QFETCH(QString, record);
        DecoderFixture f;
        f.decoder.changeSatellite(satellite);
        // Rate code 4 is 12500 bit/s, matching the source name.
        f.receive(syncFrame(4, mode), QStringLiteral("SDR 12500 BPS"));
        MessageCapture messages;

        f.receive(frame, QStringLiteral("SDR 12500 BPS"), -90);

        if (encoding.isEmpty()) {
            QCOMPARE(messages.infos(),
                     QStringList{QStringLiteral("Packet was too long for its type")});
            // The row count stays at 1: only the sync row.
            QCOMPARE(f.rows.count(), 1);
            return;
        }
        QCOMPARE(messages.warnings(), QStringList());
        QCOMPARE(f.rows.count(), 2);
        const QList<QVariant> row = f.rows.last();
        // Unlike a sync row, a packet row takes the time given with receive.
        QCOMPARE(row.at(0).toString(), QStringLiteral("2021-03-04T05:06:07Z"));
        QCOMPARE(row.at(1).toString(), QStringLiteral("SDR 12500 BPS"));
        QCOMPARE(row.at(2).toString(), label);
        // The encoding column names the mode of the frame.
        QCOMPARE(row.at(3).toString(), encoding);
        QCOMPARE(row.at(4).toString(), hex(packet.right(10)));
        QCOMPARE(row.at(6).toString(), hex(packet));
        QCOMPARE(typeName(row.at(8).value<QVariant>()), record);
        QCOMPARE(row.at(9).toInt(), -90);
    }

    void manualInputFromAnotherThreadIsDecodedInTheDecoderThread()
    {
        QTemporaryDir folder;
        QThread thread;
        // With no parent the decoder can be moved to the thread. deleteLater, run on finished,
        // deletes it there.
        auto *decoder = new PacketDecoder(folder.path() + QLatin1Char('/'),
                                          QStringLiteral("packets.txt"), QString());
        decoder->moveToThread(&thread);
        connect(&thread, &QThread::finished, decoder, &QObject::deleteLater);
        thread.start();
        QThread *decodedIn = nullptr;
        // The direct connection runs the lambda in the thread that emits newPacket.
        connect(
            decoder, &PacketDecoder::newPacket, decoder,
            [&decodedIn] { decodedIn = QThread::currentThread(); }, Qt::DirectConnection);
        // The call runs in the decoder's thread and blocks until it has finished.
        QMetaObject::invokeMethod(
            decoder, [decoder] { decoder->changeSatellite(Satellites::TARN1); },
            Qt::BlockingQueuedConnection);

        // Called from the test thread, not the decoder's.
        decoder->manualPacketInput(QStringLiteral("MANUAL"), hex(packet(1, 128, 1)));
        // This empty call returns only after the decoder's thread has handled the events queued
        // before it, so any work the input queued there is done.
        QMetaObject::invokeMethod(
            decoder, [] {}, Qt::BlockingQueuedConnection);

        QCOMPARE(decodedIn, &thread);
        // Quitting emits finished, so the decoder is deleted before wait returns.
        thread.quit();
        thread.wait();
    }
};

QTEST_GUILESS_MAIN(PacketDecoderProcessingTest)
#include "tst_packetdecoder_processing.moc"
