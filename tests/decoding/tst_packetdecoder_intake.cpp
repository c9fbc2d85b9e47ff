// Intake, packets file, sync frames, transmission modes and the sync timeout of the packet decoder.

#include "decodertestfixture.h"
#include "decoderframes.h"
#include "messagecapture.h"
#include "syncframe.h"

#include <QtTest>

#include <algorithm>

using namespace DownlinkFrames;

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    // Returns an empty string when the file cannot be opened, so a missing packets file compares
    // unequal to the expected lines.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The decoder's wall-clock timers that are running: the start-up reset and the sync time-out.
int runningTimers(const QObject &decoder)
{
    const QList<QTimer *> timers = decoder.findChildren<QTimer *>();
    // findChildren also searches grandchildren by default. Only active timers count, so a fired
    // single-shot timer is left out.
    return static_cast<int>(
        std::count_if(timers.begin(), timers.end(), [](const QTimer *t) { return t->isActive(); }));
}

} // namespace

class PacketDecoderIntakeTest : public QObject
{
    Q_OBJECT

private slots:
    void rejectsMalformedStringsUnlogged_data()
    {
        // Each row sets whether the string enters through manualPacketInput or
        // decodablePacketReceived, the string itself, and the one warning expected. An empty
        // string names the source and the length 0; lower-case or non-hex characters give the
        // non-upper-hex warning; an odd digit count gives the odd-length warning.
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("warning");

        QTest::newRow("empty") << false << QString()
                               << "PacketDecoder received packetUpperHexString with a length of "
                                  "0 from SDR 1250 BPS";
        QTest::newRow("lower-case letter")
            << false << "01A2b3"
            << "Received a non upperHexString as packetUpperHexString in "
               "decodablePacketReceived: 01A2b3";
        QTest::newRow("garbage") << false << "world!"
                                 << "Received a non upperHexString as packetUpperHexString in "
                                    "decodablePacketReceived: world!";
        QTest::newRow("odd length") << false << "0A1"
                                    << "Received an odd-length packetUpperHexString in "
                                       "decodablePacketReceived: 0A1";
        QTest::newRow("manual empty")
            << true << QString()
            << "manualPacketInput received packetUpperHexString with a length of 0 from "
               "SDR 1250 BPS";
        QTest::newRow("manual lower-case")
            << true << "0a"
            << "Received a non upperHexString as packetUpperHexString in manualPacketInput: 0a";
        QTest::newRow("manual odd length")
            << true << QString(255, QLatin1Char('1'))
            << "Received an odd-length packetUpperHexString in manualPacketInput: " +
                   QString(255, QLatin1Char('1'));
    }
    void rejectsMalformedStringsUnlogged()
    {
        QFETCH(bool, manual);
        QFETCH(QString, packet);
        QFETCH(QString, warning);
        DecoderFixture f;
        MessageCapture messages;

        if (manual)
            f.decoder.manualPacketInput(QStringLiteral("SDR 1250 BPS"), packet);
        else
            f.decoder.decodablePacketReceived(f.receivedAt(), QStringLiteral("SDR 1250 BPS"),
                                              packet);

        // Exactly one warning, and the string reached neither the packets file, nor the rows, nor
        // the receivers.
        QCOMPARE(messages.warnings(), QStringList{warning});
        QVERIFY(!QFile::exists(f.packetsFilePath()));
        QCOMPARE(f.rows.count(), 0);
        QCOMPARE(f.steering, QStringList());
    }

    void logsEveryWellFormedStringUnderTheSatellitePrefix()
    {
        DecoderFixture f;
        MessageCapture messages;
        const QByteArray sync = syncFrame(1, 1);

        // Before changePrefix the line goes to the unprefixed packets file. After it, the line
        // goes to the file named with "tarn1".
        f.receive(sync, QStringLiteral("Audio 1250 BPS"));
        f.decoder.changePrefix(QStringLiteral("tarn1"));
        // Five bytes are no frame of any mode, yet well-formed hex is still written to the packets
        // file.
        f.receive(QByteArray(5, '\x01'), QStringLiteral("GNDConnection"));

        // Each line holds the fixture's receive time, a tab, the source, a tab, and the hex as
        // received.
        QCOMPARE(readFile(f.packetsFilePath()),
                 "Timestamp: 2021-03-04T05:06:07Z\tSource: Audio 1250 BPS\tENCODED data: " +
                     hex(sync) + "\n");
        QCOMPARE(readFile(f.packetsFilePath(QStringLiteral("tarn1"))),
                 QStringLiteral("Timestamp: 2021-03-04T05:06:07Z\tSource: GNDConnection\tENCODED "
                                "data: 0101010101\n"));
    }

    void aPacketsFileThatCannotBeOpenedIsReportedAndDecodingGoesOn()
    {
        QTemporaryDir folder;
        // The subfolder "missing/" is never created, so the packets file cannot be opened there.
        PacketDecoder decoder(folder.filePath(QStringLiteral("missing/")),
                              QStringLiteral("packets.txt"), folder.path() + QLatin1Char('/'));
        QSignalSpy rows(&decoder, &PacketDecoder::newPacket);
        MessageCapture messages;

        decoder.decodablePacketReceived(QDateTime::currentDateTimeUtc(), QStringLiteral("SDR"),
                                        hex(syncFrame(1, 1)));

        QCOMPARE(messages.warnings(),
                 QStringList{QStringLiteral("PacketDecoder could not open the file for writing")});
        // Decoding goes on: the sync frame still yields its row.
        QCOMPARE(rows.count(), 1);
    }

    void syncPrefixBitErrorLimit_data()
    {
        // The sync prefix has 512 bits. The decoder accepts up to 200 of them differing and
        // refuses 201 or more.
        QTest::addColumn<int>("flippedBits");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact prefix") << 0 << true;
        QTest::newRow("200 bits differ") << 200 << true;
        QTest::newRow("201 bits differ") << 201 << false;
        QTest::newRow("every bit differs") << 512 << false;
    }
    void syncPrefixBitErrorLimit()
    {
        QFETCH(int, flippedBits);
        QFETCH(bool, accepted);
        DecoderFixture f;
        MessageCapture messages;
        const QByteArray frame = syncFrame(1, 1, flippedBits);

        f.receive(frame);

        // When accepted, the receivers get the rate, frame length and time-out of AO40Short at
        // 1250 bit/s. When refused, they are stopped and reset to 70-byte sync frames at 1250
        // bit/s, and the warning is followed by the frame's hex.
        if (accepted) {
            QCOMPARE(f.steering, QStringList({"rate 1250", "length 333", "start 8824"}));
            QCOMPARE(f.column(2), QStringList{"TX Sync"});
            QCOMPARE(messages.warnings(), QStringList());
        } else {
            QCOMPARE(f.steering, QStringList({"stop", "rate 1250", "length 70"}));
            QCOMPARE(f.rows.count(), 0);
            QCOMPARE(messages.warnings(),
                     QStringList(
                         {QStringLiteral("too many bit errors in sync packet: %1").arg(flippedBits),
                          hex(frame)}));
        }
    }

    void txSyncAnnouncesModeRateAndTimeout_data()
    {
        // The rows give rate codes 0..7 as 500, 1250, 2500, 5000, 12500, 25000, 50000 and 125000
        // bit/s. Modes 1..7 are AO40Short, AO40 and RA128 up to RA2048, and mode 0 is Receive.
        QTest::addColumn<int>("rateCode");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("steering");
        QTest::addColumn<QString>("readable");

        // Timeout: max(4 x floor((L + 4) x 1000 / (rate / 8)), 1049) + 200 ms.
        QTest::newRow("AO40Short at 1250")
            << 1 << 1 << QStringList({"rate 1250", "length 333", "start 8824"})
            << "=== Sync packet ===\n\n1250 bps, mode: AO40Short";
        // (650 + 4) x 1000 / 625 = 1046.4, floored to 1046. 1046 x 4 = 4184, which is above 1049,
        // so 4184 + 200 = 4384 ms.
        QTest::newRow("AO40 at 5000")
            << 3 << 2 << QStringList({"rate 5000", "length 650", "start 4384"})
            << "=== Sync packet ===\n\n5000 bps, mode: AO40";
        QTest::newRow("RA128 at 500")
            << 0 << 3 << QStringList({"rate 500", "length 260", "start 17096"})
            << "=== Sync packet ===\n\n500 bps, mode: RA128";
        QTest::newRow("RA256 at 2500")
            << 2 << 4 << QStringList({"rate 2500", "length 514", "start 6828"})
            << "=== Sync packet ===\n\n2500 bps, mode: RA256";
        QTest::newRow("RA512 at 12500")
            << 4 << 5 << QStringList({"rate 12500", "length 1028", "start 2840"})
            << "=== Sync packet ===\n\n12500 bps, mode: RA512";
        QTest::newRow("RA1024 at 25000")
            << 5 << 6 << QStringList({"rate 25000", "length 2050", "start 2828"})
            << "=== Sync packet ===\n\n25000 bps, mode: RA1024";
        // 4104 x 1000 / 15625 = 262.656, floored to 262. 262 x 4 = 1048, which is below 1049, so
        // the result is 1049 + 200 = 1249 ms.
        QTest::newRow("RA2048 at 125000")
            << 7 << 7 << QStringList({"rate 125000", "length 4100", "start 1249"})
            << "=== Sync packet ===\n\n125000 bps, mode: RA2048";
        // 264 x 1000 / 6250 = 42.24, so 42 x 4 = 168, and the floor of 1049 applies again.
        QTest::newRow("RA128 at 50000, as long as two SDR buffers")
            << 6 << 3 << QStringList({"rate 50000", "length 260", "start 1249"})
            << "=== Sync packet ===\n\n50000 bps, mode: RA128";
        QTest::newRow("RA2048 at 50000")
            << 6 << 7 << QStringList({"rate 50000", "length 4100", "start 2824"})
            << "=== Sync packet ===\n\n50000 bps, mode: RA2048";
    }
    void txSyncAnnouncesModeRateAndTimeout()
    {
        QFETCH(int, rateCode);
        QFETCH(int, mode);
        QFETCH(QStringList, steering);
        QFETCH(QString, readable);
        DecoderFixture f;
        MessageCapture messages;
        // One second back, because the ISO string below drops the milliseconds of the decoding
        // time.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QByteArray frame = syncFrame(rateCode, mode);

        // The -87 given here comes back in column 9 of the row.
        f.receive(frame, QStringLiteral("TARNRADIO"), -87);

        QCOMPARE(f.steering, steering);
        QCOMPARE(messages.infos(), QStringList{readable});
        QCOMPARE(f.rows.count(), 1);
        const QList<QVariant> row = f.rows.first();
        // A sync row carries the time it was decoded, not the time the receiver gave.
        const QDateTime stamped = QDateTime::fromString(row.at(0).toString(), Qt::ISODate);
        QVERIFY(stamped >= before);
        QCOMPARE(stamped.timeSpec(), Qt::UTC);
        QCOMPARE(row.at(1).toString(), QStringLiteral("TARNRADIO"));
        QCOMPARE(row.at(2).toString(), QStringLiteral("TX Sync"));
        // Columns 3, 4 and 5 hold "-", nothing and the satellite (UNSET), and column 8 holds no
        // record, as a sync frame decodes to no packet.
        QCOMPARE(row.at(3).toString(), QStringLiteral("-"));
        QCOMPARE(row.at(4).toString(), QString());
        QCOMPARE(row.at(5).toString(), QStringLiteral("UNSET"));
        QCOMPARE(row.at(6).toString(), hex(frame));
        QCOMPARE(row.at(7).toString(), readable);
        QVERIFY(!row.at(8).value<QVariant>().isValid());
        QCOMPARE(row.at(9).toInt(), -87);
    }

    void rxSyncOpensTheUplinkWindowAndListensForSyncAgain()
    {
        DecoderFixture f;

        f.receive(syncFrame(1, 0));

        // The receivers first get the command window, then go back to 70-byte sync frames at 1250
        // bit/s.
        QCOMPARE(f.steering,
                 QStringList({"commands 500 650 9500", "stop", "rate 1250", "length 70"}));
        QCOMPARE(f.column(2), QStringList{"RX Sync"});
        QCOMPARE(f.column(7),
                 QStringList{QStringLiteral("=== Sync packet ===\n\n1250 bps, mode: Receive")});
    }

    // An RX sync frame is no announcement of a mode: the one announced before stays in force.
    void rxSyncLeavesTheDecodingModeAsItWas()
    {
        DecoderFixture f;
        MessageCapture messages;
        f.receive(syncFrame(1, 0));
        // 260 bytes is the RA128 length, but no mode has been announced yet, hence the first
        // warning.
        f.receive(QByteArray(260, '\0'));
        f.receive(syncFrame(1, 3));
        f.receive(syncFrame(1, 0));

        // The 261 bytes are judged against RA128, so the TX sync before the RX one still decides
        // the mode.
        f.receive(QByteArray(261, '\0'));

        QCOMPARE(messages.warnings(),
                 QStringList({QStringLiteral("The previous processed sync-length packet was invalid"),
                              QStringLiteral("Wrong packet length for RA128: 261")}));
    }

    void codeBytesStandForTheMajorityOfTheirBits()
    {
        DecoderFixture f;
        // Rate bytes with 5, 4 and 5 bits set: 101 = 25000 bit/s. Mode bytes with 0, 5 and 4 bits
        // set: 010 = AO40.
        const QByteArray frame = syncPrefix() + QByteArray::fromHex("1F0FF8003EF0");

        // A byte with 4 of 8 bits set reads as 0, as the middle rate byte shows.
        f.receive(frame);

        // At 25000 bit/s AO40 gives 654000 / 3125 = 209.28, then 209 x 4 = 836. That is below
        // 1049, so the time-out is 1049 + 200 = 1249 ms.
        QCOMPARE(f.steering, QStringList({"rate 25000", "length 650", "start 1249"}));
    }

    void parserRefusesWhatIsNoSyncFrame_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("mode");

        // parseSyncFrame returns mode 8 for anything it refuses. Its prefix test is looser than
        // the decoder's 200-bit limit: 342 differing bits still pass, 343 do not.
        QTest::newRow("69 bytes") << syncFrame(1, 2).left(69)
                                  << QStringLiteral("Wrong sync packet length") << 8;
        QTest::newRow("71 bytes") << syncFrame(1, 2) + '\0'
                                  << QStringLiteral("Wrong sync packet length") << 8;
        QTest::newRow("169 prefix bits agree")
            << syncFrame(1, 2, 343)
            << QStringLiteral("Sync packet does not start with the specified prefix") << 8;
        QTest::newRow("170 prefix bits agree") << syncFrame(1, 2, 342) << QString() << 2;
    }
    void parserRefusesWhatIsNoSyncFrame()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, warning);
        QFETCH(int, mode);
        MessageCapture messages;

        const SyncFrame sync = parseSyncFrame(frame);

        QCOMPARE(sync.mode, mode);
        QCOMPARE(messages.warnings(), warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void codedFramesAreRefused_data()
    {
        QTest::addColumn<int>("announcedMode"); // by a sync frame before; -1: none came
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("warning");
        QTest::newRow("before any sync frame")
            << -1 << QByteArray(333, '\x00')
            << "The previous processed sync-length packet was invalid";
        QTest::newRow("AO40Short of 332 bytes")
            << 1 << QByteArray(332, '\x00') << "Wrong packet length for AO40Short: 332";
        QTest::newRow("AO40 of 651 bytes")
            << 2 << QByteArray(651, '\x00') << "Wrong packet length for AO40: 651";
        QTest::newRow("RA256 of 513 bytes")
            << 4 << QByteArray(513, '\x00') << "Wrong packet length for RA256: 513";
        // 2050 bytes is the RA1024 length, not the 4100 of RA2048.
        QTest::newRow("RA2048 with an RA1024 frame")
            << 7 << QByteArray(2050, '\x00') << "Wrong packet length for RA2048: 2050";
        QTest::newRow("uncorrectable AO40Short")
            << 1 << packet(0x5A, 333, 7) << "Failed AO40Short decoding";
        QTest::newRow("uncorrectable AO40") << 2 << packet(0x5A, 650, 7) << "Failed AO40 decoding";
    }
    void codedFramesAreRefused()
    {
        QFETCH(int, announcedMode);
        QFETCH(QByteArray, frame);
        QFETCH(QString, warning);
        DecoderFixture f;
        if (announcedMode >= 0)
            f.receive(syncFrame(1, announcedMode));
        // The sync frame's steering is cleared, so the check below sees only what the refused
        // frame adds, which is nothing.
        f.steering.clear();
        MessageCapture messages;

        f.receive(frame);

        QCOMPARE(messages.warnings(), QStringList{warning});
        QCOMPARE(f.rows.count(), announcedMode >= 0 ? 1 : 0); // the sync row only
        QCOMPARE(f.steering, QStringList());
    }

    void anOverduePacketSendsTheReceiversBackToSyncFrames()
    {
        DecoderFixture f;
        MessageCapture messages;
        // After the start-up reset, which would stop it: RA128 at 125000 bit/s has the shortest
        // time-out, 1249 ms, and no packet follows.
        QTRY_VERIFY_WITH_TIMEOUT(!f.steering.isEmpty(), 10000);
        f.steering.clear();
        // RA128 at 125000 bit/s: 264000 / 15625 gives 16, and 16 x 4 = 64, so the floor gives 1049
        // + 200 = 1249 ms.
        f.receive(syncFrame(7, 3));
        QCOMPARE(f.steering, QStringList({"rate 125000", "length 260", "start 1249"}));
        QCOMPARE(runningTimers(f.decoder), 1); // the time-out

        QTRY_VERIFY_WITH_TIMEOUT(f.steering.contains(QStringLiteral("timeout")), 10000);

        // The sync frame's three entries come first, then the time-out and the return to sync
        // frames.
        QCOMPARE(f.steering.mid(3, 4), QStringList({"timeout", "stop", "rate 1250", "length 70"}));
        QVERIFY(messages.infos().contains(
            QStringLiteral("No packet received in time, waiting for sync packet")));
    }

    void receiversAreSetToSyncFramesSoonAfterConstruction()
    {
        DecoderFixture f;
        // Nothing is steered at construction; the start-up reset comes later on the wall clock.
        QCOMPARE(f.steering, QStringList());

        QTRY_COMPARE_WITH_TIMEOUT(f.steering, QStringList({"stop", "rate 1250", "length 70"}),
                                  10000);
    }

    // A replay: the reset after start-up comes at once, and a time-out expires when the recording
    // has played its length, however long that took on the wall clock.
    void onTheSignalsTimeTimeoutsFollowTheSignal()
    {
        DecoderFixture f;
        MessageCapture messages;
        QCOMPARE(runningTimers(f.decoder), 1); // the start-up reset
        // Following the signal's time fires the pending start-up reset at once and stops its
        // wall-clock timer.
        f.decoder.followSignalTime();
        QCOMPARE(f.steering, QStringList({"stop", "rate 1250", "length 70"}));
        f.steering.clear();

        f.decoder.signalTimeReached(500);
        // This sync frame arrives at signal time 500. AO40Short at 1250 bit/s has 8824 ms, so the
        // time-out is due at 9324.
        f.receive(syncFrame(1, 1));
        QCOMPARE(f.steering, QStringList({"rate 1250", "length 333", "start 8824"}));
        // Nothing is left to run on the wall clock: neither the start-up reset nor the time-out.
        QCOMPARE(runningTimers(f.decoder), 0);
        f.decoder.signalTimeReached(9323);
        // One millisecond short: only the sync frame's three entries are there.
        QCOMPARE(f.steering.size(), 3);

        // The time-out fires when the signal time reaches the due time exactly.
        f.decoder.signalTimeReached(9324);
        QCOMPARE(f.steering.mid(3), QStringList({"timeout", "stop", "rate 1250", "length 70"}));
        QVERIFY(messages.infos().contains(
            QStringLiteral("No packet received in time, waiting for sync packet")));

        // A packet in time starts the time-out anew from its own time.
        f.steering.clear();
        f.receive(syncFrame(1, 1));
        // The sync at 9324 would be due at 18148. The packet at 15000 restarts the count, so the
        // next time-out is due at 15000 + 8824 = 23824.
        f.decoder.signalTimeReached(15000);
        f.receive(ao40ShortFrame(packet(8, 128, 1)));
        f.decoder.signalTimeReached(23823);
        QVERIFY(!f.steering.contains(QStringLiteral("timeout")));
        f.decoder.signalTimeReached(23824);
        QCOMPARE(f.steering.count(QStringLiteral("timeout")), 1);
    }
};

QTEST_GUILESS_MAIN(PacketDecoderIntakeTest)
#include "tst_packetdecoder_intake.moc"
