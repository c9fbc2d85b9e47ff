/*
 * Keeps the waiting uplink commands in a vector sorted by send time and a parallel list of display
 * lines, changing both at the same index. takeDue takes from the front and numbers commands with a
 * serial that moves on only when the description changes.
 */
#include "uplinkcommandqueue.h"

#include <algorithm>

namespace {

const QString asap = QStringLiteral("ASAP");

} // namespace

QString UplinkCommandQueue::line(const QString &description, int repeat, const QString &when)
{
    return description + QStringLiteral(" (x%1) @").arg(repeat) + when;
}

void UplinkCommandQueue::add(int repeat, const QByteArray &payload, const QString &description,
                             const QDateTime &sendTime, const QDateTime &now)
{
    if (repeat <= 0)
        return;
    // A send time not later than now shows as ASAP.
    const QString when = now < sendTime ? sendTime.toString(Qt::ISODate) : asap;
    // upper_bound places the new entry after all entries with an equal or earlier time, so equal
    // times keep their order of adding.
    const auto position = std::upper_bound(
        entries.begin(), entries.end(), sendTime,
        [](const QDateTime &time, const UplinkCommand &entry) { return time < entry.sendTime; });
    const int index = static_cast<int>(position - entries.begin());
    entries.insert(position, UplinkCommand{sendTime, description, payload, repeat});
    // Inserted at the same index, so line i still describes entries[i].
    lines.insert(index, line(description, repeat, when));
}

std::optional<DueUplinkCommand> UplinkCommandQueue::takeDue(const QDateTime &now)
{
    if (entries.empty() || now < entries.front().sendTime)
        return std::nullopt;
    UplinkCommand &first = entries.front();
    // "Ping" taken three times in a row goes up under one serial; Ping, Reset, Ping take three
    // serials.
    if (first.description != lastDescription) {
        lastDescription = first.description;
        ++uplinkSerial; // wraps at 65536
    }
    DueUplinkCommand due{first.description, first.payload, uplinkSerial};
    if (first.repeat == 1) {
        entries.erase(entries.begin());
        lines.removeFirst();
    } else {
        --first.repeat;
        // The remaining repeats are due now, so the line shows ASAP.
        lines.first() = line(first.description, first.repeat, asap);
    }
    return due;
}

void UplinkCommandQueue::clear()
{
    entries.clear();
    lines.clear();
    lastDescription.clear();
}

void UplinkCommandQueue::setSerial(quint16 serial)
{
    uplinkSerial = serial;
    // Clearing the last description makes the next command take serial + 1 even if it equals the
    // last one taken.
    lastDescription.clear();
}
