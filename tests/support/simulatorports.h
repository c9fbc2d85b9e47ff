#pragma once
// Port paths for device simulators in the rig tests: in a scratch folder, each added to
// TARNGND_EXTRA_SERIAL_PORTS, where the serial port handler finds the ports the system does not
// list (pseudo-terminals).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

struct SimulatorPorts
{
    QTemporaryDir dir;

    QString path(const QString &name)
    {
        const QString port = dir.path() + QLatin1Char('/') + name;
        const QByteArray listed = qgetenv("TARNGND_EXTRA_SERIAL_PORTS");
        qputenv("TARNGND_EXTRA_SERIAL_PORTS",
                listed.isEmpty() ? port.toLocal8Bit() : listed + ':' + port.toLocal8Bit());
        return port;
    }
};
