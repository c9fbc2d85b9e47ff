#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A certificate authority made for a test run with the openssl tool, and a server certificate it
// signed for "localhost" and 127.0.0.1: what a loopback HTTPS server needs to be trusted by a
// client that is told to trust this authority, and only by such a client. The files are written
// into folder, their names starting with name.
class TestCertificateAuthority
{
public:
    TestCertificateAuthority(const QString &folder, const QString &name);

    // False (with the reason in error()) when openssl failed or its files could not be read.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString caPath() const { return m_caPath; } // the authority's certificate, PEM
    QList<QSslCertificate> caCertificates() const;
    QSslCertificate serverCertificate() const { return m_serverCertificate; }
    QSslKey serverKey() const { return m_serverKey; }

private:
    bool run(const QStringList &arguments);

    QString m_folder;
    QString m_caPath;
    QString m_error;
    QSslCertificate m_serverCertificate;
    QSslKey m_serverKey;
};
