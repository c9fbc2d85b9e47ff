/*
 * Shared helpers for the tool's commands. The option parsers return an empty string on success and
 * an error text otherwise, and they leave their output untouched on error. runInWorkFolder moves
 * the process into the working folder, routes messages to the log for the duration of the work,
 * and restores the previous handler afterwards. The report functions print one stderr line and
 * return the matching exit status.
 */
#include "clioptions.h"

#include "logger.h"
#include "messagehandler.h"
#include "messageproxy.h"
#include "satellitechanger.h"
#include "satellitetable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

QString receiverFromOption(const QString &value, ReceiverKind *receiver)
{
    const std::optional<ReceiverKind> kind = receiverKindFromText(value);
    if (!kind)
        return QStringLiteral("--receiver takes standard or soft, not \"%1\"").arg(value);
    *receiver = *kind;
    return {};
}

QString satelliteFromOption(const QString &name, SatelliteSelection *selection)
{
    const SatelliteDescription *description = findSatelliteByPrefix(name);
    if (!description)
        return QStringLiteral("unknown satellite \"%1\" (tarn1, tarnp or hux1)").arg(name);
    const SatelliteChanger::Satellites satellite = description->satellite;
    *selection = [satellite](SatelliteChanger &changer) { changer.changeTo(satellite); };
    return {};
}

QString uploadApiFromOption(const QString &value, QUrl *apiBase)
{
    QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QStringLiteral("--api takes an https:// URL, not \"%1\"").arg(value);
    // A trailing slash is added so that relative endpoint paths resolve under it. For example,
    // path "/api" becomes "/api/"; without the slash, resolving would replace the "api" segment.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    *apiBase = url;
    return {};
}

int runInWorkFolder(const char *command, const QString &dir,
                    const std::function<void(const WorkFolders &)> &work)
{
    // After this call, relative paths resolve inside dir. Commands therefore open their input
    // files before calling this function.
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) {
        QTextStream(stderr) << "tarngnd-cli " << command << ": cannot work in the folder " << dir
                            << '\n';
        return exitInputUnreadable;
    }
    const WorkFolders folders = prepareWorkFolders();
    Logger::instance().setLogDir(folders.logs);
    // The handler covers only the duration of work; the previous one is put back afterwards. The
    // status is 0 whatever work did.
    const QtMessageHandler previousHandler =
        installMessageHandler(Logger::instance(), MessageProxy::instance());
    work(folders);
    qInstallMessageHandler(previousHandler);
    return 0;
}

int reportUnreadableInput(const char *command, const QString &path, const QString &reason)
{
    QTextStream(stderr) << "tarngnd-cli " << command << ": cannot read " << path << ": " << reason
                        << '\n';
    return exitInputUnreadable;
}

int reportUsageError(const char *command, const QString &error, const char *usage)
{
    QTextStream(stderr) << "tarngnd-cli " << command << ": " << error << "\n\nUsage:\n" << usage;
    return exitUsage;
}

QByteArray jsonLiteral(const QJsonValue &value)
{
    // QJsonDocument serializes only arrays and objects, so the value is wrapped in a one-element
    // array and the brackets are stripped. For example, the number 3 gives [3] and then 3, and the
    // string a"b gives ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
