/*
 * Folds the upload-queue files that earlier runs left behind into the running queue at start-up.
 * For each file matching the pattern, other than this run's own, UploadQueue::loadFromFile appends
 * its entries and saveToFile rewrites ownFile with the whole queue. Only then is the file deleted
 * or, when it had malformed lines, renamed by setAside. A failed read or save leaves the file
 * where it is, uncounted.
 */
#include "queuefilemerge.h"

#include "uploadqueue.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Moves path to path + ".bad", or to path + ".N.bad" when that name is taken.
void setAside(const QString &path)
{
    QString target = path + QStringLiteral(".bad");
    // Counting starts at 2: "x.bad", then "x.2.bad", "x.3.bad", so an earlier set-aside file is
    // never overwritten.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".%1.bad").arg(n);
    if (QFile::rename(path, target))
        qWarning().noquote() << "Upload queue file with malformed lines kept as" << target;
    else
        qWarning().noquote() << "Could not set aside the upload queue file" << path
                             << "with malformed lines: its good lines will be merged again";
}

} // namespace

int mergeEarlierQueueFiles(UploadQueue &queue, const QString &pendingDir, const QString &pattern,
                           const QString &ownFile)
{
    // An empty pendingDir lists the current directory; the path built below is then the bare name,
    // which resolves against that same directory.
    const QDir dir(pendingDir.isEmpty() ? QStringLiteral(".") : pendingDir);
    // Files that are not both readable and writable are left out of the list.
    const QStringList names =
        dir.entryList({QLatin1Char('*') + pattern}, QDir::Files | QDir::Readable | QDir::Writable);
    const QString ownName = QFileInfo(ownFile).fileName();
    int merged = 0;
    for (const QString &name : names) {
        if (name == ownName)
            continue;
        // pendingDir ends in "/" or is empty, so plain concatenation forms the path.
        const QString path = pendingDir + name;
        const int before = queue.size();
        int malformedLines = 0;
        const bool read = queue.loadFromFile(path, &malformedLines);
        if (!read || !queue.saveToFile(ownFile))
            continue;
        // The count is the growth of the queue, so it includes only the well-formed lines of the
        // file.
        qInfo().noquote() << "Merged" << queue.size() - before << "pending packets from" << path;
        ++merged;
        if (malformedLines > 0)
            setAside(path);
        else if (!QFile::remove(path))
            qWarning().noquote() << "Could not delete the merged upload queue file" << path;
    }
    return merged;
}
