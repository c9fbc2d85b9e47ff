/*
 * Registers the library's enumerations, records, helper and field catalogue with the meta-type
 * system and with the QML module "t1obc" 1.0. Every type is uncreatable from QML except the
 * catalogue singleton.
 */
#include "obcregistration.h"

#include "obcenums.h"
#include "packethelper.h"
#include "recordtypes.h"
#include "telemetryfieldcatalogue.h"

#include <QQmlEngine>

namespace t1obc {

namespace {

const char qmlModule[] = "t1obc";
const char refusal[] = "OBC: Can't create this type in QML.";

// The fold expression registers each enumeration of the pack in the order given.
template <typename... Enumeration> void registerEnumerations()
{
    (qRegisterMetaType<Enumeration>(), ...);
}

} // namespace

void registerTypes()
{
    registerEnumerations<DownlinkPacketType, DownlinkEncoding, FileType, EnergyMode, ComTxDatarate,
                         ComTxPowerLevel, SolarPanelAntennaStatus, UplinkPacketType,
                         UplinkToggleType, UplinkResetType>();
    // Called once per record type; the tag's nested type is the record, and name is its QML name.
    forEachRecordType([](auto tag, const char *name) {
        using Record = typename decltype(tag)::type;
        qRegisterMetaType<Record>();
        qmlRegisterUncreatableType<Record>(qmlModule, 1, 0, name, QString::fromLatin1(refusal));
    });
    // The namespace meta-object from Q_NAMESPACE, which carries every Q_ENUM_NS enumeration.
    qmlRegisterUncreatableMetaObject(staticMetaObject, qmlModule, 1, 0, "OBC",
                                     QString::fromLatin1(refusal));
    qmlRegisterUncreatableType<PacketHelper>(qmlModule, 1, 0, "UplinkHelper",
                                             QString::fromLatin1(refusal));
    // The factory creates a new catalogue each time it is called.
    qmlRegisterSingletonType<TelemetryFieldCatalogue>(
        qmlModule, 1, 0, "TelemetryFields",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new TelemetryFieldCatalogue; });
}

} // namespace t1obc
