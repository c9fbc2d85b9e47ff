#pragma once

#include <QString>

class UploadQueue;

// The start-up merge: the queue files that earlier runs left in pendingDir (names ending in
// pattern, "_upload_queue.txt") are read into queue one after another, and after each the queue
// is written to ownFile. A file is deleted once both succeeded; a file with malformed lines is
// renamed with ".bad" appended instead, out of the pattern, so that its good lines are not merged
// again at every start and its bad ones stay for a person to look at. ownFile itself is never
// merged. Returns the number of files merged.
int mergeEarlierQueueFiles(UploadQueue &queue, const QString &pendingDir, const QString &pattern,
                           const QString &ownFile);
