#pragma once
// Work folders inside a temporary folder, for the decoder's files in tests and benchmarks.

#include "workfolders.h"

#include <QTemporaryDir>

// The logs and downloads both in dir.
inline WorkFolders foldersIn(const QTemporaryDir &dir)
{
    WorkFolders folders;
    folders.logs = dir.path() + QStringLiteral("/");
    folders.downloads = folders.logs;
    return folders;
}
