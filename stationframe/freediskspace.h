#pragma once

#include <QString>

// 200 MB: the least free space that the station's recordings and its telemetry history leave on a
// disk; below it they stop writing with a message, and reception goes on.
constexpr qint64 minimumFreeDiskBytes = 200'000'000;

// The bytes this program may still write on the disk that holds path (a file, which need not
// exist yet, or a folder).
qint64 freeDiskBytes(const QString &path);
