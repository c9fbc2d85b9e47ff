// The device simulators driven by Hamlib's own back ends for the same devices (rigctl and rotctl
// on the program's end of the pty pair): Hamlib gets the answers a real device gives, so it reads
// back what it set, and the simulator understood each command Hamlib sent.

#include "devicesimulator.h"
#include "simulatorports.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

class SimulatorsUnderHamlibTest : public QObject
{
    Q_OBJECT

private slots:
    void hamlibReadsBackWhatItSet_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("understood");

        QTest::newRow("FT-817 as model 1020")
            << "ft817" << TARN_RIGCTL
            << QStringList{"-m", "1020", "F", "145900000", "f", "M", "PKTUSB", "0", "m"}
            << QStringList{"145900000", "PKTUSB", "2200"}
            << QStringList{"VFO B", "VFO A", "frequency 145900000 Hz", "mode DIG"};
        QTest::newRow("TS-2000 as model 2014")
            << "ts2000" << TARN_RIGCTL
            << QStringList{"-m", "2014", "F", "437343500", "f", "M", "LSB", "0", "m"}
            << QStringList{"437343500", "LSB", "2200"}
            << QStringList{"VFO A 437343500 Hz", "mode 1"};
        QTest::newRow("G-5500 controller as GS-232 model 602")
            << "g5500" << TARN_ROTCTL << QStringList{"-m", "602", "P", "200", "45", "p", "S"}
            << QStringList{"200.00", "45.00"} << QStringList{"position 200 45", "stop"};
    }

    void hamlibReadsBackWhatItSet()
    {
        QFETCH(QString, device);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, understood);
        SimulatorPorts ports;
        const std::unique_ptr<DeviceSimulator> simulator =
            DeviceSimulator::create(device, ports.path(device));
        QVERIFY(simulator->isReady());

        qRegisterMetaType<QProcess::ExitStatus>();
        QProcess hamlib;
        QSignalSpy finished(&hamlib, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
        hamlib.start(program, QStringList{"-r", simulator->portPath()} + arguments);
        // The simulator answers from this thread's event loop while Hamlib waits for it.
        QVERIFY(finished.wait(30000));
        const QString errors = QString::fromLocal8Bit(hamlib.readAllStandardError());
        QVERIFY2(hamlib.exitCode() == 0, qPrintable(errors));
        QCOMPARE(QString::fromLatin1(hamlib.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 answers);
        // What Hamlib set arrived in order, among its reads. Its last command may still be on its
        // way through the pty when it exits.
        const auto arrivedInOrder = [&] {
            int at = 0;
            for (const QString &command : understood) {
                at = simulator->log().indexOf(command, at);
                if (at < 0)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2(arrivedInOrder(),
                     qPrintable(understood.join(", ") + " are not in order in:\n" +
                                simulator->log().join('\n')));
        const QStringList log = simulator->log();
        QVERIFY2(log.filter(QStringLiteral("unknown")).isEmpty(), qPrintable(log.join('\n')));
    }
};

QTEST_GUILESS_MAIN(SimulatorsUnderHamlibTest)
#include "tst_simulatorsunderhamlib.moc"
