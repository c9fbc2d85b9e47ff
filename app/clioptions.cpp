/*
 * Helpers the headless commands share for the satellite choice, the working folder and usage
 * errors; each prints its own message and leaves the exit to its caller.
 */
#include "clioptions.h"

#include "logger.h"
#include "satellitechanger.h"

#include <QDir>
#include <QTextStream>

// Names match exactly, so "TARN1" is refused; on an unknown name *selection is left as it was.
QString satelliteFromOption(const QString &name, SatelliteSelection *selection)
{
    if (name == QLatin1String("tarn1"))
        *selection = &SatelliteChanger::changeToTARN1;
    else if (name == QLatin1String("tarnp"))
        *selection = &SatelliteChanger::changeToTARNP;
    else if (name == QLatin1String("hux1"))
        *selection = &SatelliteChanger::changeToHUX1;
    else
        return QStringLiteral("unknown satellite \"%1\" (tarn1, tarnp or hux1)").arg(name);
    return {};
}

bool enterWorkFolder(const char *command, const QString &dir, WorkFolders *folders)
{
    // mkpath also succeeds for an existing folder; the work folders are prepared only after it has
    // become the current folder, and the log is pointed at them last.
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) {
        QTextStream(stderr) << "tarngnd-cli " << command << ": cannot work in the folder " << dir
                            << '\n';
        return false;
    }
    *folders = prepareWorkFolders();
    Logger::instance().setLogDir(folders->logs);
    return true;
}

int reportUsageError(const char *command, const QString &error, const char *usage)
{
    QTextStream(stderr) << "tarngnd-cli " << command << ": " << error << "\n\nUsage:\n" << usage;
    return 2;
}
