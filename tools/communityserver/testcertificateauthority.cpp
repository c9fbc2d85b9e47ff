/*
 * Runs the openssl command-line tool to make a throwaway certificate authority, plus a server
 * certificate and EC key signed by it, then loads them into Qt types. The constructor does all the
 * work. m_error is set by the first step that fails, and isValid reports on it. All files are
 * written into the given folder, which is also openssl's working directory.
 */
#include "testcertificateauthority.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// An unreadable file gives empty bytes, which callers then see as a null certificate or key, or as
// an empty list.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(const QString &folder, const QString &name)
    : m_folder(folder)
{
    const QDir dir(folder);
    m_caPath = dir.filePath(name + QStringLiteral("-ca.pem"));
    const QString caKey = dir.filePath(name + QStringLiteral("-ca.key"));
    const QString serverKeyPath = dir.filePath(name + QStringLiteral("-server.key"));
    const QString request = dir.filePath(name + QStringLiteral("-server.csr"));
    const QString extensions = dir.filePath(name + QStringLiteral("-server.ext"));
    const QString serverPath = dir.filePath(name + QStringLiteral("-server.pem"));

    QFile extensionFile(extensions);
    if (!extensionFile.open(QIODevice::WriteOnly)) {
        m_error = extensions + QStringLiteral(": ") + extensionFile.errorString();
        return;
    }
    extensionFile.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                        "basicConstraints=CA:FALSE\n"
                        "keyUsage=digitalSignature,keyEncipherment\n"
                        "extendedKeyUsage=serverAuth\n");
    extensionFile.close();

    // Elliptic-curve keys: made in milliseconds, where RSA keys take a good part of a second.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // There are three steps: a self-signed CA, a server key with its request, and the CA signing
    // that request. The || stops at the first failure, whose message run() has already stored.
    if (!run(QStringList{"req", "-x509"} + ecKey +
             QStringList{"-keyout", caKey, "-out", m_caPath, "-days", "30", "-subj",
                         "/CN=" + name + " test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                         "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) ||
        !run(QStringList{"req"} + ecKey +
             QStringList{"-keyout", serverKeyPath, "-out", request, "-subj", "/CN=localhost"}) ||
        !run({"x509", "-req", "-in", request, "-CA", m_caPath, "-CAkey", caKey, "-CAcreateserial",
              "-out", serverPath, "-days", "30", "-extfile", extensions}))
        return;

    m_serverCertificate = QSslCertificate(readFile(serverPath), QSsl::Pem);
    // The key is read as QSsl::Ec to match the ec keys made above.
    m_serverKey = QSslKey(readFile(serverKeyPath), QSsl::Ec, QSsl::Pem);
    if (m_serverCertificate.isNull() || m_serverKey.isNull() || caCertificates().isEmpty())
        m_error = QStringLiteral("the files openssl wrote in %1 cannot be read").arg(folder);
}

QList<QSslCertificate> TestCertificateAuthority::caCertificates() const
{
    return QSslCertificate::fromData(readFile(m_caPath), QSsl::Pem);
}

// Waits up to 60 seconds for openssl. A tool that cannot start, crashes or exits non-zero counts
// as a failure. The message names the subcommand and appends Qt's process error and openssl's
// standard error.
bool TestCertificateAuthority::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
        openssl.exitCode() == 0)
        return true;
    m_error = QStringLiteral("openssl %1 failed: %2%3")
                  .arg(arguments.first(), openssl.errorString(),
                       QString::fromLocal8Bit(openssl.readAllStandardError()));
    return false;
}
