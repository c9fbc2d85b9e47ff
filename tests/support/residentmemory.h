#pragma once
// The process's resident memory, for the benchmarks' memory counters.

#include <QByteArray>
#include <QFile>

// VmRSS of /proc/self/status in KiB; 0 where it cannot be read.
inline double residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return 0;
}
