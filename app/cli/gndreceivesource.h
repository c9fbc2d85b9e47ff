#pragma once

#include "gndconnection.h"
#include "receivesource.h"
#include "serveraddress.h"

class PacketDecoder;

// `receive --gnd HOST:PORT`: packets relayed by a ground-station server through the program's
// ground-station link. It ends when the server closes the connection; a connection that is
// refused or fails ends it with the socket's reason.
class GndReceiveSource : public ReceiveSource
{
    Q_OBJECT
public:
    GndReceiveSource(const ServerAddress &server, PacketDecoder *decoder);

    void start() override;
    void stop() override;
    QString notReceivingReason() const override;

private:
    void followState();

    GNDConnection m_link;
    ServerAddress m_server;
    bool m_started = false;
    bool m_connected = false;
};

// The source for --gnd's value, HOST, HOST:PORT or [IPv6]:PORT (port 1111 when left out); an
// error text for a bad value, or for a --baud value (baudRate not empty).
QString gndSourceFromOption(const QString &value, const QString &baudRate,
                            ReceiveSourceFactory *factory);
