/*
 * Creates the upload controller with the build's server address and the fixed queue file names,
 * and gathers its extra certificate authorities from the environment.
 */
#include "uploadsetup.h"

#include "buildsettings.h"

#include <QDebug>

QUrl defaultUploadApiBase()
{
    // The request builders append endpoint names to the trailing "/api/".
    return QUrl(
        QStringLiteral("https://%1:8080/api/").arg(QLatin1String(BuildSettings::uploadHost)));
}

std::unique_ptr<UploadController> createUploadController(const WorkFolders &folders,
                                                         UploadNetworkSettings network,
                                                         const QUrl &apiBase)
{
    return std::make_unique<UploadController>(
        apiBase, folders.pendingUploads, QStringLiteral("upload_queue.txt"),
        QStringLiteral("rejected_packets.txt"), nullptr, std::move(network));
}

UploadNetworkSettings uploadNetworkSettingsFromEnvironment()
{
    UploadNetworkSettings network;
    const QString paths = qEnvironmentVariable("TARNGND_UPLOAD_CA_CERTS");
    // Each file is read on its own, so one unusable file leaves the others trusted; "a.pem::b.pem"
    // reads two files, and an unset variable reads none.
    for (const QString &path : paths.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        QString error;
        const QList<QSslCertificate> certificates = readCaCertificates({path}, &error);
        if (certificates.isEmpty())
            qWarning().noquote() << "TARNGND_UPLOAD_CA_CERTS: left out" << path << ":" << error;
        network.extraCaCertificates += certificates;
    }
    return network;
}
