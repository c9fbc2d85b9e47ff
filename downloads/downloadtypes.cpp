/*
 * Registration lets queued connections copy these signal arguments between threads.
 */
#include "downloadtypes.h"

#include "downlinkpackets.h"

#include <QMetaType>

#include <cstdint>

void registerDownloadTypes()
{
    qRegisterMetaType<std::uint8_t>("uint8_t");
    qRegisterMetaType<std::uint16_t>("uint16_t");
    qRegisterMetaType<std::uint32_t>("uint32_t");
    qRegisterMetaType<t1obc::SpectrumPacket>();
}
