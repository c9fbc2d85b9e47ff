/*
 * Turns the satellite's file name into one usable in a local path and checks that the resulting
 * path stays directly inside the downloads folder.
 */
#include "downloadpath.h"

#include "infotablefile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

bool keepsInName(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

} // namespace

QString safeDownloadName(const QByteArray &downlinkedName)
{
    QByteArray name = downlinkedName.left(static_cast<int>(fileNameBytes));
    const int end = name.indexOf('\0');
    if (end >= 0)
        name.truncate(end);
    for (char &c : name) {
        if (!keepsInName(c))
            c = '_';
    }
    if (name.isEmpty())
        return QStringLiteral("unnamed");
    // A name such as "." or ".." would name a folder, so ".." becomes "__".
    if (name.count('.') == name.size())
        name.fill('_');
    return QString::fromLatin1(name);
}

QString downloadBasePath(const QString &folder, const QString &prefix,
                         const QByteArray &downlinkedName)
{
    const QString path = folder + prefix + QLatin1Char('_') + safeDownloadName(downlinkedName);
    const QString folderPath =
        QDir::cleanPath(QDir(folder.isEmpty() ? QStringLiteral(".") : folder).absolutePath());
    // Comparing cleaned absolute folders catches a prefix holding "/" or ".." that would move the
    // file elsewhere; for folder "dl/" and prefix "x" both sides are the absolute "dl" path.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != folderPath) {
        qWarning().noquote() << "The downloaded file" << path
                             << "would lie outside the downloads folder, it is not written";
        return {};
    }
    return path;
}
