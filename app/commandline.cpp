/*
 * Takes the ground-station address from the build's defaults, replacing the address or port only
 * where the arguments give one.
 */
#include "commandline.h"

#include "buildsettings.h"

namespace {

// The argument after the option, or null when the option is absent or last.
QString valueOf(const QStringList &arguments, const QString &option)
{
    // Only the first occurrence of an option counts, and an option given last has no value.
    const int index = arguments.indexOf(option);
    if (index < 0 || index + 1 >= arguments.size())
        return QString();
    return arguments.at(index + 1);
}

} // namespace

GroundStationAddress groundStationFromArguments(const QStringList &arguments)
{
    GroundStationAddress address{QString::fromLatin1(BuildSettings::groundStationAddress),
                                 BuildSettings::groundStationPort};
    const QString ip = valueOf(arguments, QStringLiteral("-gnd_ip"));
    if (!ip.isNull())
        address.ip = ip;
    const QString port = valueOf(arguments, QStringLiteral("-gnd_port"));
    // A failed conversion gives 0, so "-gnd_port 80x" yields port 0 rather than the default.
    if (!port.isNull())
        address.port = port.toInt(nullptr, 10);
    return address;
}
