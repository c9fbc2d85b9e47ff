#pragma once

#include "serveraddress.h"
#include "stationpart.h"

class GNDConnection;

// The ground-station server as the station's receiver: the program's ground-station link
// connected to the server, which relays the packets its receiver decodes. A refused, failed or
// lost connection is tried again after the part's growing wait (the link's own reconnection stays
// off, so one wait governs it).
class StationGndSource : public StationPart
{
    Q_OBJECT
public:
    StationGndSource(GNDConnection *link, ServerAddress server, Waits waits,
                     QObject *parent = nullptr);

protected:
    void startDevice() override;
    void stopDevice() override;
    void describe(QJsonObject &status) const override;

private:
    void followState();

    GNDConnection *m_link;
    ServerAddress m_server;
    bool m_attempting = false; // connecting or connected since the last start
    QDateTime m_errorTimeAtStart;
};
