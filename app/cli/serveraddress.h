#pragma once

#include <QString>

// A ground-station server as the headless tool's options name it: HOST, HOST:PORT or
// [IPv6]:PORT, the port 1111 when left out.
struct ServerAddress
{
    QString host;
    quint16 port = 0;

    // HOST:PORT, an IPv6 address in brackets.
    QString text() const;
};

// Reads value into *address; an error text naming option (such as "--gnd") for a bad value.
QString serverAddressFromText(const QString &value, const QString &option, ServerAddress *address);
