// The ground-station link against a stand-in server over real loopback sockets: the lines it
// sends, the lines it relays, splits and joins of reads, the fall-back to sync frames, the cap on
// a line without its line feed, failures in words, connection attempts that get no answer, and
// reconnection with growing waits.

#include "gndconnection.h"
#include "gndstandin.h"
#include "messagecapture.h"
#include "silentlistener.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A packet of bytes bytes as the server relays it.
QString packetHex(int bytes, char seed = 0x11)
{
    // Bytes seed, seed + 1, … as upper-case hex, twice as many characters as bytes. packetHex(2)
    // is "1112", and packetHex(128) is 256 characters, the length the link expects for 128 bytes.
    QByteArray data(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        data[i] = static_cast<char>(seed + i);
    return QString::fromLatin1(data.toHex().toUpper());
}

// The link connected to a stand-in server, the server having received the opening lines (ready).
struct Connected
{
    // The server is declared before the link, so the link is destroyed first and closes its socket
    // while the server still exists.
    GndStandIn server;
    GNDConnection link;
    // The spy exists before connecting, so every relayed packet is recorded. The third argument is
    // the packet's hex text.
    QSignalSpy relayed{&link, &GNDConnection::decodablePacket};
    const int packetLength;
    bool ready = false;

    // The length is set before connecting, so the opening lines carry it. For 70 these lines are
    // "b\ni0070\n": the rate letter, then the length padded to four digits.
    explicit Connected(int length) : packetLength(length)
    {
        link.setPacketLength(static_cast<uint>(length));
        // If the server cannot listen, ready stays false and each test stops at QVERIFY(c.ready).
        if (!server.listen())
            return;
        link.connectToServer(QStringLiteral("127.0.0.1"), server.port());
        const QByteArray opening =
            "b\ni" + QByteArray::number(length).rightJustified(4, '0') + "\n";
        // Runs the event loop until the server has exactly the opening bytes, with qWaitFor's
        // default time limit. ready also needs the link to report itself connected.
        ready = QTest::qWaitFor([&] { return server.received() == opening; }) && link.isConnected();
    }
    // Sends a marker packet and waits for it: everything sent before has been handled.
    bool settle()
    {
        // Seed 0x5A gives a packet that differs from the test packets. Lines are handled in the
        // order they arrive, so when the marker is relayed every earlier line has been handled.
        const QString marker = packetHex(packetLength, 0x5A);
        const int before = static_cast<int>(relayed.size());
        server.send(marker.toLatin1() + '\n');
        if (!QTest::qWaitFor([&] { return relayed.size() > before; }))
            return false;
        // The marker is taken out of the spy, so counts show only the test's own packets. The
        // result is false if something was relayed after the marker.
        const bool markerLast = relayed.last().at(2).toString() == marker;
        relayed.removeLast();
        return markerLast;
    }
};

} // namespace

class GndConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    // Rate 12500 is the letter "e" and length 260 the line "i0260". Both are sent once the link
    // connects.
    void connectingSendsTheRateLetterAndLengthLine()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        GNDConnection link;
        link.setDatarate(12500);
        link.setPacketLength(260);
        QSignalSpy connectedChanged(&link, &GNDConnection::isConnectedChanged);
        QVERIFY(!link.isConnected());
        link.connectToServer(QStringLiteral("127.0.0.1"), server.port());
        QTRY_VERIFY(link.isConnected());
        QTRY_COMPARE(server.received(), QByteArray("e\ni0260\n"));
        // At least two changes of state: connecting, then connected.
        QVERIFY(connectedChanged.size() >= 2); // connecting, connected
        QCOMPARE(link.serverAddress(), QStringLiteral("127.0.0.1"));
        QCOMPARE(link.serverPort(), int(server.port()));
    }

    // Rates 500 .. 125000 map to the letters a .. h. Lengths are padded to four digits but never
    // cut, so 12345 goes out whole. 9600 has no letter, and length 0 is sent as i0000.
    void everyRateAndLengthGoesToTheServer_data()
    {
        QTest::addColumn<uint>("rate");
        QTest::addColumn<QByteArray>("rateLine");
        QTest::addColumn<uint>("length");
        QTest::addColumn<QByteArray>("lengthLine");
        QTest::newRow("500") << 500u << QByteArray("a\n") << 5u << QByteArray("i0005\n");
        QTest::newRow("1250") << 1250u << QByteArray("b\n") << 70u << QByteArray("i0070\n");
        QTest::newRow("2500") << 2500u << QByteArray("c\n") << 333u << QByteArray("i0333\n");
        QTest::newRow("5000") << 5000u << QByteArray("d\n") << 650u << QByteArray("i0650\n");
        QTest::newRow("12500") << 12500u << QByteArray("e\n") << 1028u << QByteArray("i1028\n");
        QTest::newRow("25000") << 25000u << QByteArray("f\n") << 2050u << QByteArray("i2050\n");
        QTest::newRow("50000") << 50000u << QByteArray("g\n") << 4100u << QByteArray("i4100\n");
        QTest::newRow("125000") << 125000u << QByteArray("h\n") << 12345u << QByteArray("i12345\n");
        QTest::newRow("9600 is not sent") << 9600u << QByteArray() << 0u << QByteArray("i0000\n");
    }

    void everyRateAndLengthGoesToTheServer()
    {
        QFETCH(uint, rate);
        QFETCH(QByteArray, rateLine);
        QFETCH(uint, length);
        QFETCH(QByteArray, lengthLine);
        Connected c(70);
        QVERIFY(c.ready);
        QSignalSpy rates(&c.link, &GNDConnection::newDatarate);
        QSignalSpy lengths(&c.link, &GNDConnection::newPacketLength);
        MessageCapture messages;
        c.link.setDatarate(rate);
        c.link.setPacketLength(length);
        // Settings changed while connected go out at once, after the opening lines.
        const QByteArray expected = "b\ni0070\n" + rateLine + lengthLine;
        QTRY_COMPARE(c.server.received(), expected);
        // newDatarate is emitted even for 9600, whose rate is not sent.
        QCOMPARE(rates.takeFirst().first().toUInt(), rate);
        QCOMPARE(lengths.takeFirst().first().toUInt(), length);
        // The warning appears exactly when no rate line was sent.
        QCOMPARE(messages.warnings().contains(QStringLiteral(
                     "Invalid TXDR in SETCOM/FileDownloadRequest - did not send new TXDR to ground "
                     "station!")),
                 rateLine.isEmpty());
    }

    void nothingIsSentWhileDisconnected()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        GNDConnection link;
        QSignalSpy rates(&link, &GNDConnection::newDatarate);
        link.setDatarate(50000); // stored and announced, not sent
        QCOMPARE(rates.size(), 1);
        link.connectToServer(QStringLiteral("127.0.0.1"), server.port());
        // The rate stored while disconnected goes out on connecting, as "g", with the length 70.
        QTRY_COMPARE(server.received(), QByteArray("g\ni0070\n"));
    }

    // For 128 bytes a packet line has 256 hex characters. When there are exactly nine
    // whitespace-separated fields, the second is "RSSI" in upper case and the third is a number,
    // the strength is read. Otherwise the packet is still relayed, with strength 0. Lines that
    // start "log file open" or "CTS error", lines shorter than 256 and empty lines are dropped
    // without a word.
    void linesAreRelayedOrDropped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("relayedHex"); // empty: nothing relayed
        QTest::addColumn<int>("rssi");
        QTest::addColumn<QString>("warning");      // empty: none
        QTest::addColumn<bool>("fallsBackToSync"); // the server is told 1250 bit/s and 70 bytes

        const QString packet = packetHex(128);
        const QByteArray line = packet.toLatin1();
        QTest::newRow("a packet") << line << packet << 0 << QString() << false;
        QTest::newRow("RSSI among nine fields")
            << line + " RSSI -97 a b c d e f" << packet << -97 << QString() << false;
        QTest::newRow("RSSI among three fields")
            << line + " RSSI -97" << packet << 0 << QString() << false;
        QTest::newRow("RSSI among eight fields")
            << line + " RSSI -97 a b c d e" << packet << 0 << QString() << false;
        QTest::newRow("strength not a number")
            << line + " RSSI strong a b c d e f" << packet << 0 << QString() << false;
        QTest::newRow("rssi in lower case")
            << line + " rssi -97 a b c d e f" << packet << 0 << QString() << false;
        QTest::newRow("white space and carriage return")
            << "  " + line + " \r" << packet << 0 << QString() << false;
        QTest::newRow("empty line") << QByteArray() << QString() << 0 << QString() << false;
        QTest::newRow("white space only")
            << QByteArray(" \t ") << QString() << 0 << QString() << false;
        QTest::newRow("log file open")
            << QByteArray("log file open: rx.log") << QString() << 0 << QString() << false;
        QTest::newRow("CTS error")
            << QByteArray("CTS error 3") << QString() << 0 << QString() << false;
        QTest::newRow("short line") << line.left(254) << QString() << 0 << QString() << false;
        // 255 is odd, so that warning is given instead of the length one, and the link falls back.
        QTest::newRow("odd line") << line.left(255) << QString() << 0
                                  << "Invalid message length, should be an even number, but is: 255"
                                  << true;
        // 260 characters against the expected 256: the warning quotes the whole line, and the link
        // falls back.
        QTest::newRow("long line")
            << line + "ABCD" << QString() << 0
            << "Wrong message length (260) for packet: " + packet + "ABCD expected: 256" << true;
    }

    void linesAreRelayedOrDropped()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, relayedHex);
        QFETCH(int, rssi);
        QFETCH(QString, warning);
        QFETCH(bool, fallsBackToSync);
        Connected c(128);
        QVERIFY(c.ready);
        MessageCapture messages;
        const QDateTime before = QDateTime::currentDateTimeUtc();

        c.server.send(line + '\n');
        if (fallsBackToSync) {
            // The fall-back sends "b\ni0070\n" after the opening lines. The length is set back to
            // 128 so that the 128-byte marker in settle() is relayed.
            QTRY_COMPARE(c.server.received(), QByteArray("b\ni0128\nb\ni0070\n"));
            c.link.setPacketLength(128);
        }
        QVERIFY(c.settle());

        if (relayedHex.isEmpty()) {
            QCOMPARE(c.relayed.size(), 0);
        } else {
            QCOMPARE(c.relayed.size(), 1);
            const QList<QVariant> args = c.relayed.first();
            // The time is taken when the line arrives, in UTC. One second is allowed for clock
            // steps.
            QVERIFY(args.at(0).toDateTime() >= before.addSecs(-1));
            QCOMPARE(args.at(0).toDateTime().timeSpec(), Qt::UTC);
            // The second argument names the source of the packet.
            QCOMPARE(args.at(1).toString(), QStringLiteral("GNDConnection"));
            QCOMPARE(args.at(2).toString(), relayedHex);
            QCOMPARE(args.at(3).toInt(), rssi);
        }
        // Compares the whole list, so any extra warning fails the row.
        QCOMPARE(messages.warnings(), warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void messagesAreHandledOnceTheirLineFeedArrives()
    {
        Connected c(128);
        QVERIFY(c.ready);
        MessageCapture messages;
        const QByteArray first = packetHex(128, 1).toLatin1();
        const QByteArray second = packetHex(128, 2).toLatin1();
        const QByteArray third = packetHex(128, 3).toLatin1();

        // Two messages in one write.
        c.server.send(first + '\n' + second + '\n');
        // One read holding two lines gives two packets, in order.
        QTRY_COMPARE(c.relayed.size(), 2);
        QCOMPARE(c.relayed.at(0).at(2).toByteArray(), first);
        QCOMPARE(c.relayed.at(1).at(2).toByteArray(), second);

        // One message in three reads: each part waits in the buffer.
        const QList<QByteArray> parts{third.left(100), third.mid(100, 100), third.mid(200) + '\n'};
        // The info gives every byte waiting, not only the last read: 100 after the first part, 200
        // after the second. The last part is 56 characters plus the line feed.
        int pending = 0;
        for (const QByteArray &part : parts.mid(0, 2)) {
            c.server.send(part);
            pending += part.size();
            const QString waiting = QStringLiteral("could not yet process %1 bytes").arg(pending);
            QTRY_VERIFY(messages.infos().contains(waiting));
            QCOMPARE(c.relayed.size(), 2);
        }
        c.server.send(parts.last());
        QTRY_COMPARE(c.relayed.size(), 3);
        QCOMPARE(c.relayed.at(2).at(2).toByteArray(), third);
        // Nothing more is relayed after the third packet.
        QVERIFY(c.settle());
        QCOMPARE(c.relayed.size(), 3);
    }

    void lineWithoutLineFeedIsCappedAndDropped()
    {
        Connected c(128);
        QVERIFY(c.ready);
        MessageCapture messages;
        // 20000 bytes with no line feed pass the 16384 cap. One warning names the cap.
        const QByteArray endless(20000, 'A');
        c.server.send(endless);
        QTRY_COMPARE(messages.warnings().size(), 1);
        QVERIFY(messages.warnings().first().contains(QStringLiteral("16384")));
        // The rest of that line goes too, up to its line feed; the next line is whole.
        c.server.send("AAAA\n");
        QVERIFY(c.settle());
        QCOMPARE(c.relayed.size(), 0);
        QCOMPARE(messages.warnings().size(), 1);
        // Only the length of pending text is logged, never the text.
        for (const QString &info : messages.infos())
            QVERIFY(!info.contains(QStringLiteral("AAAAAAAA")));
        // A capped line does not trigger the fall-back: the server got only the opening lines.
        QCOMPARE(c.server.received(), QByteArray("b\ni0128\n"));
    }

    void newConnectionStartsWithAnEmptyBuffer()
    {
        Connected c(128);
        QVERIFY(c.ready);
        MessageCapture messages;
        // Six bytes wait in the buffer. Had they stayed across the reconnect, they would join the
        // marker into a 262-character line, no marker would be relayed, and settle() would fail.
        c.server.send("ABCDEF"); // a fragment without its line feed
        QTRY_VERIFY(messages.infos().contains(QStringLiteral("could not yet process 6 bytes")));
        QSignalSpy disconnected(&c.server, &GndStandIn::clientDisconnected);
        c.link.disconnectFromServer();
        QTRY_COMPARE(disconnected.size(), 1);
        QTRY_VERIFY(!c.link.isConnected());

        QSignalSpy connected(&c.server, &GndStandIn::clientConnected);
        c.link.connectToServer(QStringLiteral("127.0.0.1"), c.server.port());
        QTRY_COMPARE(connected.size(), 1);
        QVERIFY(c.settle()); // the marker alone, not the fragment before it
    }

    // Queueing, starting to send, setting the command id and changing the satellite all send
    // nothing to the server and emit no newCommandSent. Together they log exactly one warning.
    void uplinkGateSendsNothing()
    {
        Connected c(128);
        QVERIFY(c.ready);
        QSignalSpy sent(&c.link, &GNDConnection::newCommandSent);
        QSignalSpy listChanged(&c.link, &GNDConnection::commandListChanged);
        MessageCapture messages;
        c.link.queueUplink(2, 0, QStringLiteral("hello"));
        c.link.startSendingCommands(0, 500, 15000);
        c.link.newCommandIdSlot(41);
        c.link.changeSatellite(SatelliteChanger::Satellites::HUX1);
        QVERIFY(c.settle());
        QCOMPARE(c.server.received(), QByteArray("b\ni0128\n"));
        QCOMPARE(sent.size(), 0);
        QCOMPARE(c.link.commands(), QStringList());
        QCOMPARE(messages.warnings(),
                 QStringList{"You can not send commands without having UPLINK_ENABLED"});
        // Clearing still emits commandListChanged once.
        c.link.clearCommandQueue();
        QCOMPARE(listChanged.size(), 1);
    }

    // The port's listener is closed, so the attempt is refused.
    void refusedConnectionIsReported()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        const quint16 port = server.port();
        server.close(); // nothing listens there now
        GNDConnection link;
        QSignalSpy failures(&link, &GNDConnection::lastErrorChanged);
        MessageCapture messages;
        const QDateTime before = QDateTime::currentDateTimeUtc();
        link.connectToServer(QStringLiteral("127.0.0.1"), port);
        QTRY_COMPARE(link.socketState(), QAbstractSocket::UnconnectedState);
        QTRY_VERIFY(!messages.warnings().filter(QStringLiteral("Connection error:")).isEmpty());
        QVERIFY(messages.warnings().first().contains(QStringLiteral("ConnectionRefusedError")));
        QVERIFY(!link.errorString().isEmpty());
        QCOMPARE(failures.size(), 1);
        // lastError holds the readable text, while the warning names the socket error
        // ConnectionRefusedError. lastErrorChanged is emitted once.
        QCOMPARE(link.lastError(), QStringLiteral("Connection refused"));
        QVERIFY(link.lastErrorTime() >= before);
        // Reconnection is off: nothing waits.
        QVERIFY(!link.isWaitingToReconnect());
        QVERIFY(!link.nextReconnectAttempt().isValid());
    }

    // The attempt stays in the connecting state until the 300 ms time-out ends it. The message
    // gives the time-out in seconds, 0.3 s. Twenty seconds leaves room for a slow machine.
    void anAttemptWithoutAnswerEndsAfterTheConnectTimeOut()
    {
        SilentListener silent;
        QVERIFY(silent.port() != 0);
        GNDConnection link;
        link.setConnectTimeoutMs(300);
        MessageCapture messages;
        link.connectToServer(QStringLiteral("127.0.0.1"), silent.port());
        QVERIFY(link.isConnecting());
        QTRY_COMPARE_WITH_TIMEOUT(link.socketState(), QAbstractSocket::UnconnectedState, 20000);
        QVERIFY(!link.isConnecting());
        QCOMPARE(link.lastError(), QStringLiteral("No answer from the server within 0.3 s"));
        QCOMPARE(messages.warnings(),
                 QStringList{"Connection error: No answer from the server within 0.3 s"});
    }

    // Disconnecting during an attempt ends it at once. No retry is scheduled, even with
    // reconnection on. No state changes follow in the next second, and no error is recorded.
    void cancellingAnAttemptStopsItAndItsRetries()
    {
        SilentListener silent;
        QVERIFY(silent.port() != 0);
        GNDConnection link;
        link.setReconnectAutomatically(true);
        link.setReconnectDelays(100, 100);
        link.connectToServer(QStringLiteral("127.0.0.1"), silent.port());
        QVERIFY(link.isConnecting());
        link.disconnectFromServer();
        QCOMPARE(link.socketState(), QAbstractSocket::UnconnectedState);
        QVERIFY(!link.isWaitingToReconnect());
        QSignalSpy states(&link, &GNDConnection::isConnectedChanged);
        QVERIFY(!states.wait(1000));
        QVERIFY(link.lastError().isEmpty()); // cancelled, not failed
    }

    // From a failed first attempt on, the waits double up to the limit; the log says once that
    // the link reconnects and once what fails, however many attempts fail the same way.
    void aFailedFirstAttemptIsRetriedWithGrowingWaits()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        const quint16 port = server.port();
        server.close();
        GNDConnection link;
        link.setReconnectAutomatically(true);
        link.setReconnectDelays(200, 800);
        QList<int> waits;
        // A delay is recorded only when a change of schedule leaves the link waiting, so the ends
        // of waits are not counted.
        connect(&link, &GNDConnection::reconnectScheduleChanged, this, [&] {
            if (link.isWaitingToReconnect())
                waits << link.reconnectDelayMs();
        });
        MessageCapture messages;
        link.connectToServer(QStringLiteral("127.0.0.1"), port);
        QTRY_VERIFY_WITH_TIMEOUT(waits.size() >= 5, 30000);
        // With limits 200 and 800 each wait doubles, 200 → 400 → 800, then stays at 800.
        QCOMPARE(waits.mid(0, 5), (QList<int>{200, 400, 800, 800, 800}));
        // Between attempts the link either has a time for the next one or is connecting.
        QVERIFY(link.nextReconnectAttempt().isValid() || link.isConnecting());

        GndStandIn restarted;
        // A new server listens on the same port on the local host, so a later attempt succeeds.
        QVERIFY(restarted.listen(QHostAddress(QHostAddress::LocalHost), port));
        QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), 30000);
        QVERIFY(!link.isWaitingToReconnect());
        // However many attempts were refused, there is one error line, one line saying the link
        // reconnects automatically, and one success line.
        QCOMPARE(messages.warnings().filter("Connection error:").size(), 1);
        QCOMPARE(messages.infos().filter("automatically").size(), 1);
        QCOMPARE(messages.infos().filter("Successfully connected to the server").size(), 1);
    }

    void lostConnectionIsRetriedWhenAsked()
    {
        Connected c(128);
        QVERIFY(c.ready);
        c.link.setReconnectAutomatically(true);
        c.link.setDatarate(12500);
        // Turning reconnection on sends nothing. The new rate goes out at once as "e".
        QTRY_COMPARE(c.server.received(), QByteArray("b\ni0128\ne\n"));
        MessageCapture messages;
        const quint16 port = c.server.port();

        // The server goes away altogether: the first attempt is refused, a later one succeeds.
        c.server.close();
        QTRY_VERIFY(!c.link.isConnected());
        QCOMPARE(c.link.lastError(), QStringLiteral("The remote host closed the connection"));
        QVERIFY(c.link.isWaitingToReconnect());
        // The first wait after a lost connection is firstReconnectDelayMs. After one refused
        // attempt it doubles, as the next checks show.
        QCOMPARE(c.link.reconnectDelayMs(), GNDConnection::firstReconnectDelayMs);
        QTRY_VERIFY_WITH_TIMEOUT(c.link.lastError() == QStringLiteral("Connection refused"),
                                 GNDConnection::firstReconnectDelayMs * 3);
        QTRY_VERIFY(c.link.isWaitingToReconnect());
        QCOMPARE(c.link.reconnectDelayMs(), 2 * GNDConnection::firstReconnectDelayMs);
        GndStandIn restarted;
        QVERIFY(restarted.listen(QHostAddress(QHostAddress::LocalHost), port));
        QTRY_VERIFY_WITH_TIMEOUT(c.link.isConnected(), GNDConnection::firstReconnectDelayMs * 6);
        // The rate and length go to the server again.
        QTRY_COMPARE(restarted.received(), QByteArray("e\ni0128\n"));
        // One line for each change of state, none for an attempt.
        const QStringList changes = messages.infos().filter(
            QRegularExpression("^(Connecting|Disconnected|Reconnecting|Successfully)"));
        QCOMPARE(changes, (QStringList{"Disconnected from the server",
                                       QStringLiteral("Reconnecting to the server 127.0.0.1:%1 "
                                                      "automatically until it answers: first in "
                                                      "5 s, then at most every 60 s")
                                           .arg(port),
                                       "Successfully connected to the server"}));
        const QStringList errors = messages.warnings();
        // The closing and the first refusal. Refusals after that log nothing more.
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].contains("RemoteHostClosedError"));
        QVERIFY(errors[1].contains("ConnectionRefusedError"));
    }

    // The link stays down when reconnection is off and the server drops it, or when the user
    // disconnects with reconnection on.
    void lostConnectionStaysDown_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<bool>("userDisconnects");
        QTest::newRow("reconnection off") << false << false;
        QTest::newRow("the user disconnects") << true << true;
    }

    void lostConnectionStaysDown()
    {
        QFETCH(bool, reconnect);
        QFETCH(bool, userDisconnects);
        Connected c(128);
        QVERIFY(c.ready);
        c.link.setReconnectAutomatically(reconnect);
        QSignalSpy connections(&c.server, &GndStandIn::clientConnected);
        if (userDisconnects)
            c.link.disconnectFromServer();
        else
            c.server.closeClient();
        QTRY_VERIFY(!c.link.isConnected());
        // No new client arrives within the first delay plus two seconds.
        QVERIFY(!connections.wait(GNDConnection::firstReconnectDelayMs + 2000));
    }

    void turningReconnectionOffStopsTheRetries()
    {
        Connected c(128);
        QVERIFY(c.ready);
        c.link.setReconnectAutomatically(true);
        QSignalSpy connections(&c.server, &GndStandIn::clientConnected);
        c.server.closeClient();
        QTRY_VERIFY(!c.link.isConnected());
        // Turning reconnection off after the loss cancels the retry already scheduled.
        c.link.setReconnectAutomatically(false);
        QVERIFY(!connections.wait(GNDConnection::firstReconnectDelayMs + 2000));
    }

    void linkGoesWhileConnected()
    {
        GndStandIn server;
        QVERIFY(server.listen());
        QSignalSpy disconnected(&server, &GndStandIn::clientDisconnected);
        {
            // The link goes out of scope while connected, with reconnection on. The server sees
            // exactly one disconnect.
            GNDConnection link;
            link.setReconnectAutomatically(true);
            link.connectToServer(QStringLiteral("127.0.0.1"), server.port());
            QTRY_VERIFY(link.isConnected());
        }
        QTRY_COMPARE(disconnected.size(), 1);
    }
};

QTEST_GUILESS_MAIN(GndConnectionTest)
#include "tst_gndconnection.moc"
