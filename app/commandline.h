#pragma once

#include <QString>
#include <QStringList>

struct GroundStationAddress
{
    QString ip;
    int port = 0;
};

// Reads "-gnd_ip ADDRESS" and "-gnd_port PORT" from the program's arguments. An option without a
// value after it keeps the build's default; a port that is not a base-10 number reads as 0.
// Other arguments are left to Qt.
GroundStationAddress groundStationFromArguments(const QStringList &arguments);
