#pragma once

#include <QDateTime>
#include <QString>

// Rebuilds the telemetry history of a work folder from its packets files, which are the record
// of what was received: every "*_packets.txt" line goes through a decoder of its own, set to the
// satellite of the file's prefix and running its time-outs on the lines' times, and the rows it
// gives are written as the live decoder's would be. The decoder's own files (packets file,
// downloads) go to a scratch folder. The new database is written beside the old one and replaces
// it only when complete. Packets typed in as decoded bytes never reach the packets files and are
// not rebuilt; neither is the signal strength, which the files do not hold.
//
// Returns the number of packets kept, or -1 with *error set. Lines received at or after before
// are left out (they are written live).
qint64 rebuildHistory(const QString &logsFolder, const QString &databasePath,
                      const QDateTime &before, QString *error);
