/*
 * Turns the antenna code into its status character: 0 gives "0", 1 gives "1", and any other code,
 * such as 2, gives "X".
 */
#include "statusbytes.h"

namespace t1obc {

QString SolarPanelStatus::antennaStatus() const
{
    switch (antennaCode()) {
    case 0:
        return QString(QChar(SolarPanelAntennaStatus_NotDeployed));
    case 1:
        return QString(QChar(SolarPanelAntennaStatus_Deployed));
    default:
        return QString(QChar(SolarPanelAntennaStatus_NotMonitored));
    }
}

} // namespace t1obc
