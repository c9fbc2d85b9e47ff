#pragma once

#include <QString>

// The working folders below the current directory. Each path is the folder's name followed by
// "/", or empty when the folder could not be made: files then go to the current directory.
struct WorkFolders
{
    QString logs;
    QString pendingUploads;
    QString tle;
    QString downloads;
};

// Creates "logs", "pending_uploads", "tle" and "downloads" in the current directory, in this
// order. A folder that cannot be made is not reported; its path is empty.
WorkFolders prepareWorkFolders();
