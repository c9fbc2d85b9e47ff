#include "uploadnetworksettings.h"

#include <QFile>

QList<QSslCertificate> readCaCertificates(const QStringList &paths, QString *error)
{
    QList<QSslCertificate> certificates;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return {};
        }
        const QList<QSslCertificate> inFile = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (inFile.isEmpty()) {
            *error = QStringLiteral("no PEM certificate in it");
            return {};
        }
        certificates += inFile;
    }
    return certificates;
}

QSslConfiguration uploadSslConfiguration(const QList<QSslCertificate> &extraCaCertificates)
{
    // Read once: parsing the system's store takes a good part of a second.
    static const QList<QSslCertificate> systemAuthorities =
        QSslConfiguration::systemCaCertificates();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Naming authorities ends the loading of the system's on demand: name those too.
    if (!extraCaCertificates.isEmpty())
        configuration.setCaCertificates(systemAuthorities + extraCaCertificates);
    return configuration;
}
