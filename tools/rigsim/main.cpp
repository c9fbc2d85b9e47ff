// tarngnd-rigsim DEVICE PORT [cr|lf]: a simulated radio, receiver or rotator on a pty pair, for
// trying the program without the hardware. The program's end of the pair appears at PORT (type
// it in the port field, or give it in TARNGND_EXTRA_SERIAL_PORTS to see it in the port lists).
// The G-5500's controller takes commands ended by CR or LF, or by the one given alone. Every
// command received is printed on standard output. Lines on standard input steer it: "silent",
// "talk", "garbage N" (N random bytes), "vanish" (unplug), and for tarnradio "packet HEX RSSI".

#include "g5500simulator.h"
#include "tarnradiosimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void steer(DeviceSimulator &simulator, const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QString &word = words.first();
    auto *receiver = qobject_cast<TarnRadioSimulator *>(&simulator);
    if (word == QLatin1String("silent") || word == QLatin1String("talk"))
        simulator.setSilent(word == QLatin1String("silent"));
    else if (word == QLatin1String("garbage") && words.size() == 2)
        simulator.sendGarbage(words[1].toInt(), true);
    else if (word == QLatin1String("vanish"))
        simulator.vanish();
    else if (word == QLatin1String("packet") && words.size() == 3 && receiver)
        receiver->receivePacket(QByteArray::fromHex(words[1].toLatin1()), words[2].toInt());
    else
        QTextStream(stderr) << "tarngnd-rigsim: not understood: " << line << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool lineEndGiven =
        arguments.size() == 4 && arguments[1] == QLatin1String("g5500") &&
        (arguments[3] == QLatin1String("cr") || arguments[3] == QLatin1String("lf"));
    std::unique_ptr<DeviceSimulator> simulator =
        arguments.size() == 3 || lineEndGiven ? DeviceSimulator::create(arguments[1], arguments[2])
                                              : nullptr;
    if (!simulator) {
        QTextStream(stderr)
            << "Usage: tarngnd-rigsim ft817|ts2000|tarnradio PORT | g5500 PORT [cr|lf]\n";
        return 2;
    }
    if (lineEndGiven)
        static_cast<G5500Simulator *>(simulator.get())->setLineEnding(arguments[3].toUpper());
    if (!simulator->isReady()) {
        QTextStream(stderr) << "tarngnd-rigsim: could not make the port " << arguments[2] << '\n';
        return 1;
    }
    QObject::connect(simulator.get(), &DeviceSimulator::logged,
                     [](const QString &text) { QTextStream(stdout) << text << Qt::endl; });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[4096];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        steer(*simulator, QString::fromLocal8Bit(line).trimmed());
    });
    return application.exec();
}
