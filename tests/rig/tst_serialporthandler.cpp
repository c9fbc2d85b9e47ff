// The serial port handler on real pty pairs: commands paced one per period (and each
// controller's period), lines split at LF with the read cap, the port lookup by name and by
// path, closing, and a device that goes away.

#include "ft817radio.h"
#include "g5500rotator.h"
#include "messagecapture.h"
#include "ptypair.h"
#include "serialporthandler.h"
#include "simulatorports.h"
#include "tarnradio.h"
#include "ts2000radio.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// This lets controllers travel through a QTest data column; the shared_ptr keeps each row's
// controller alive until the row is done and then deletes it.
Q_DECLARE_METATYPE(std::shared_ptr<QObject>)

namespace {

// The device's end of a pty pair, read and written by the test itself.
struct Cable
{
    SimulatorPorts ports;
    // This is the path the handler opens; the test's own end of the pair is the same path with
    // ".device" appended.
    QString userPath = ports.path(QStringLiteral("handler-port"));
    PtyPair pair{userPath + QStringLiteral(".device"), userPath};
    QSerialPort device;
    // Each element is one readAll, so the list shows how the handler's writes were grouped on
    // arrival, not just their bytes.
    QList<QByteArray> reads; // what each read at the device's end brought

    Cable()
    {
        device.setPortName(userPath + QStringLiteral(".device"));
        device.open(QIODevice::ReadWrite);
        // The lambda captures this, so a Cable must stay where it was built while the device can
        // still emit readyRead.
        QObject::connect(&device, &QSerialPort::readyRead, [this] { reads << device.readAll(); });
    }
    // Concatenates every read, so tests can compare the whole byte stream regardless of how it was
    // split.
    QByteArray received() const
    {
        QByteArray all;
        for (const QByteArray &read : reads)
            all += read;
        return all;
    }
};

void openPort(SerialPortHandler &handler, const QString &name)
{
    // Opens the port at 9600 baud with no parity, one stop bit and no flow control; every test
    // here uses the same settings.
    handler.changePortSettings(name, SerialPortSettings{9600, QSerialPort::NoParity,
                                                        QSerialPort::OneStop,
                                                        QSerialPort::NoFlowControl});
}

} // namespace

class SerialPortHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    // The type is registered so QSignalSpy can record the sendCommandError argument and value<>()
    // can extract it again.
    void initTestCase() { qRegisterMetaType<QSerialPort::SerialPortError>(); }

    void commandsAreWrittenOnePerPeriodInOrder()
    {
        Cable cable;
        QVERIFY(cable.device.isOpen());
        // A 300 ms period spaces the writes widely enough that each one arrives at the device end
        // as a separate read. The second argument is false, so no replies are read.
        SerialPortHandler handler(300, false);
        QSignalSpy errors(&handler, &DeviceHandler::sendCommandError);
        openPort(handler, cable.userPath);
        MessageCapture messages;
        for (const char *command : {"one\n", "two\n", "three\n"})
            handler.newCommandSlot(command);
        // Each timer step writes one command: the device never reads two at once.
        QTRY_COMPARE_WITH_TIMEOUT(cable.received(), QByteArray("one\ntwo\nthree\n"), 5000);
        // Three separate reads, rather than one combined read, are what prove that one command
        // went out per timer step.
        QCOMPARE(cable.reads, (QList<QByteArray>{"one\n", "two\n", "three\n"}));
        // Each successful write is logged with its line feed escaped as a backslash and n.
        QCOMPARE(messages.infos(), (QStringList{"command sent without error: one\\n",
                                                "command sent without error: two\\n",
                                                "command sent without error: three\\n"}));
        // The timer stopped with the queue empty; a new command starts it again.
        handler.newCommandSlot("four\n");
        QTRY_COMPARE(cable.reads.size(), 4);
        QCOMPARE(cable.reads.last(), QByteArray("four\n"));
        QCOMPARE(errors.count(), 0);
    }

    void binaryCommandsAreLoggedInHexadecimal()
    {
        // One non-printable byte (0x01) turns the whole command into spaced hex pairs, while text
        // whose only control byte is a line feed stays as text with the line feed escaped.
        QCOMPARE(commandLogText(QByteArray::fromHex("4373435001")), QStringLiteral("43 73 43 50 01"));
        QCOMPARE(commandLogText("FA00437343500;"), QStringLiteral("FA00437343500;"));
        QCOMPARE(commandLogText("W005 045\n"), QStringLiteral("W005 045\\n"));
    }

    void linesAreSplitAtLineFeeds_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second"); // written when the first's lines have come out
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("carriage return stays, the rest waits")
            << QByteArray("AB\r\nCD") << QByteArray() << QStringList{"AB\r\n"};
        QTest::newRow("line completed by a later read")
            << QByteArray("AB\r\nCD") << QByteArray("EF\n") << QStringList{"AB\r\n", "CDEF\n"};
        QTest::newRow("several lines in one read")
            << QByteArray("a\nb\nc\n") << QByteArray() << QStringList{"a\n", "b\n", "c\n"};
        // Everything from the NUL byte onward is cut from the emitted text, including the line
        // feed after it.
        QTest::newRow("text ends at a NUL byte")
            << QByteArray("x\0y\n", 4) << QByteArray() << QStringList{"x"};
        // The byte 0xB0 is decoded as Latin-1, giving the degree sign, instead of being rejected
        // as invalid UTF-8.
        QTest::newRow("Latin-1 bytes") << QByteArray("\xb0\n") << QByteArray()
                                       << QStringList{QString::fromLatin1("\xb0\n")};
    }

    void linesAreSplitAtLineFeeds()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, lines);
        Cable cable;
        SerialPortHandler handler(10, true);
        QSignalSpy read(&handler, &DeviceHandler::dataRead);
        openPort(handler, cable.userPath);
        cable.device.write(first);
        // The test waits for as many lines as the first chunk holds line feeds before writing the
        // second chunk, so the second arrives in a read of its own; for "x\0y\n" that count is 1.
        QTRY_COMPARE(read.count(), static_cast<int>(first.count('\n')));
        cable.device.write(second);
        QTRY_COMPARE(read.count(), lines.size());
        QStringList got;
        for (const QList<QVariant> &arguments : read)
            got << arguments.first().toString();
        QCOMPARE(got, lines);
    }

    void overLongLinesAreDroppedWithOneWarning_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        // This run of 'x' with no line feed is 100 bytes longer than the handler's read cap.
        const QByteArray noise(SerialPortHandler::readBufferCap + 100, 'x');
        QTest::newRow("a run without line end, then its end")
            << QList<QByteArray>{noise.left(40000), noise.mid(40000), "tail\nOK\n"};
        QTest::newRow("a whole over-long line") << QList<QByteArray>{noise + "\nOK\n"};
    }

    void overLongLinesAreDroppedWithOneWarning()
    {
        QFETCH(QList<QByteArray>, chunks);
        Cable cable;
        SerialPortHandler handler(10, true);
        QSignalSpy read(&handler, &DeviceHandler::dataRead);
        openPort(handler, cable.userPath);
        MessageCapture messages;
        // The event loop runs while the chunks go out: the handler, in this thread, must read for
        // the pty to take more than its buffer holds.
        for (const QByteArray &chunk : chunks) {
            cable.device.write(chunk);
            // Waiting until each chunk has fully left keeps the next chunk from being written
            // before the handler has drained the pty.
            QTRY_COMPARE(cable.device.bytesToWrite(), qint64(0));
        }
        QTRY_VERIFY(!read.isEmpty());
        // Exactly one line and exactly one warning are expected, however many chunks the over-long
        // run arrived in.
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.first().first().toString(), QStringLiteral("OK\n"));
        QCOMPARE(messages.warnings().size(), 1);
        QVERIFY(messages.warnings().first().startsWith("Dropped"));
    }

    void portsAreFoundByTheirExactName_data()
    {
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << false << true;
        QTest::newRow("differs in letter case") << true << false;
    }

    void portsAreFoundByTheirExactName()
    {
        QFETCH(bool, upperCase);
        QFETCH(bool, found);
        Cable cable;
        SerialPortHandler handler(10, false);
        QSignalSpy errors(&handler, &DeviceHandler::sendCommandError);
        // The upper-cased path names no existing port, because the lookup compares names exactly.
        openPort(handler, upperCase ? cable.userPath.toUpper() : cable.userPath);
        if (found) {
            // Errors are counted without waiting, so any lookup failure must already have been
            // signalled inside changePortSettings.
            QCOMPARE(errors.count(), 0);
            handler.newCommandSlot("ping\n");
            QTRY_COMPARE(cable.received(), QByteArray("ping\n"));
        } else {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().value<QSerialPort::SerialPortError>(),
                     QSerialPort::DeviceNotFoundError);
        }
    }

    // Paths to character devices open as ports whether the system lists them or not; other
    // paths are not found.
    void portsAreFoundByPath_data()
    {
        QTest::addColumn<QString>("given"); // relative to a scratch folder
        QTest::addColumn<bool>("found");
        QTest::newRow("pseudo-terminal link") << "ttyPty" << true;
        // This entry is a link to the ttyPty link, so the lookup has to follow a chain of links.
        QTest::newRow("by-id style link") << "serial/by-id/usb-TARN_Cable_0001-if00-port0" << true;
        // This is the target of the ttyPty link, which is the pseudo-terminal device itself.
        QTest::newRow("the pseudo-terminal itself") << "pts" << true;
        QTest::newRow("regular file") << "file" << false;
        QTest::newRow("folder") << "serial" << false;
        QTest::newRow("missing") << "ttyNone" << false;
        // An empty tag stands for the bare name "ttyPty" with no folder, which does not resolve
        // from the working directory.
        QTest::newRow("relative name") << "" << false;
    }

    void portsAreFoundByPath()
    {
        QFETCH(QString, given);
        QFETCH(bool, found);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttyPty"));
        // The link is the path handed to the handler; the ".device" end is opened below so the
        // test can read what the handler writes.
        PtyPair pair(link + QStringLiteral(".device"), link);
        QVERIFY(pair.isPlugged());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("serial/by-id")));
        QVERIFY(QFile::link(
            link, dir.filePath(QStringLiteral("serial/by-id/usb-TARN_Cable_0001-if00-port0"))));
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QSerialPort device(link + QStringLiteral(".device"));
        // The device end is opened read-only, since the test only checks what arrives there.
        QVERIFY(device.open(QIODevice::ReadOnly));

        const QString port = given.isEmpty()                 ? QStringLiteral("ttyPty")
                             : given == QLatin1String("pts") ? QFileInfo(link).symLinkTarget()
                                                             : dir.filePath(given);
        SerialPortHandler handler(10, false);
        QSignalSpy errors(&handler, &DeviceHandler::sendCommandError);
        openPort(handler, port);
        if (!found) {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().value<QSerialPort::SerialPortError>(),
                     QSerialPort::DeviceNotFoundError);
            return;
        }
        QCOMPARE(errors.count(), 0);
        handler.newCommandSlot("ping\n");
        QByteArray received;
        // Reads are accumulated on each retry, because "ping\n" may arrive split across several
        // reads.
        QTRY_COMPARE_WITH_TIMEOUT((received += device.readAll()), QByteArray("ping\n"), 5000);
    }

    void eachControllerWritesAtItsPeriod_data()
    {
        QTest::addColumn<std::shared_ptr<QObject>>("controller");
        QTest::addColumn<int>("periodMs");
        QTest::newRow("FT-817") << std::shared_ptr<QObject>(new FT817Radio(nullptr)) << 300;
        QTest::newRow("TS-2000") << std::shared_ptr<QObject>(new TS2000Radio(nullptr)) << 125;
        QTest::newRow("TARNRADIO")
            << std::shared_ptr<QObject>(new TARNRadio(nullptr, nullptr)) << 100;
        QTest::newRow("G-5500") << std::shared_ptr<QObject>(new G5500Rotator(nullptr)) << 10;
    }

    void eachControllerWritesAtItsPeriod()
    {
        QFETCH(std::shared_ptr<QObject>, controller);
        QFETCH(int, periodMs);
        // Each controller is expected to own exactly one timer named "sendTimer", and that timer's
        // interval is its write period.
        const QList<QTimer *> timers =
            controller->findChildren<QTimer *>(QStringLiteral("sendTimer"));
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), periodMs);
    }

    void commandsQueuedWhileClosedWaitForTheNextCommand()
    {
        Cable cable;
        SerialPortHandler handler(10, false);
        handler.newCommandSlot("early\n");
        // The step finds the port closed and stops the timer.
        auto *sendTimer = handler.findChild<QTimer *>(QStringLiteral("sendTimer"));
        QVERIFY(sendTimer);
        // The queued command stays queued when the timer stops; the timer is not started again by
        // opening the port.
        QTRY_VERIFY(!sendTimer->isActive());
        openPort(handler, cable.userPath);
        // For 300 ms after the port opens nothing is written, because only a new command restarts
        // the timer.
        QVERIFY(!QTest::qWaitFor([&] { return !cable.reads.isEmpty(); }, 300));
        handler.newCommandSlot("later\n");
        // The restarted timer sends the old command first and then the new one, in the order they
        // were queued.
        QTRY_COMPARE(cable.received(), QByteArray("early\nlater\n"));
    }

    void closingANeverOpenedPortOnlyEmptiesTheQueue()
    {
        Cable cable;
        SerialPortHandler handler(10, false);
        MessageCapture messages;
        handler.newCommandSlot("dropped\n");
        // Closing a port that was never opened only clears the queue and logs no warning.
        handler.closePort();
        QVERIFY(messages.warnings().isEmpty());
        openPort(handler, cable.userPath);
        handler.newCommandSlot("kept\n");
        // Only "kept" arrives, which shows that "dropped" was discarded by the close rather than
        // left waiting in the queue.
        QTRY_COMPARE(cable.received(), QByteArray("kept\n"));
    }

    void aDeviceThatGoesAwayIsReported_data()
    {
        QTest::addColumn<bool>("readReplies");
        QTest::newRow("reading port") << true;
        QTest::newRow("write-only port") << false;
    }

    void aDeviceThatGoesAwayIsReported()
    {
        QFETCH(bool, readReplies);
        Cable cable;
        SerialPortHandler handler(10, readReplies);
        QSignalSpy errors(&handler, &DeviceHandler::sendCommandError);
        openPort(handler, cable.userPath);
        QCOMPARE(errors.count(), 0);
        cable.device.close();
        // Closing the test's end and then unplugging the pair makes the handler's next write or
        // read fail.
        cable.pair.unplug();
        handler.newCommandSlot("anyone there?\n");
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 5000);
        const auto error = errors.first().first().value<QSerialPort::SerialPortError>();
        // Any of these three errors counts as the device being lost; the test does not require a
        // particular one.
        const QList<QSerialPort::SerialPortError> lost{
            QSerialPort::ResourceError, QSerialPort::ReadError, QSerialPort::WriteError};
        QVERIFY2(lost.contains(error), serialPortErrorName(error));
        // Once: the port is closed, so it does not fail again and again.
        QVERIFY(!errors.wait(300));
        QCOMPARE(errors.count(), 1);
    }
};

QTEST_GUILESS_MAIN(SerialPortHandlerTest)
#include "tst_serialporthandler.moc"
