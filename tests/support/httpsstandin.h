#pragma once
// A loopback HTTPS server for the network clients' tests: TLS with a certificate of the test CA
// (tls/, TARN_TEST_TLS_DIR), answering every request in the way the test chose. trustTestCa()
// makes the process's clients trust that CA through the default TLS configuration; nothing
// ignores certificate errors.

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>

class HttpsStandIn : public QTcpServer
{
public:
    enum class Answer {
        Body,     // 200 with the body
        NotFound, // 404
        Silent,   // accepts the connection and never answers
        Drop,     // announces the body, sends half of it and closes the connection
    };

    // certificate: "server" (signed by the test CA) or "untrusted" (self-signed).
    explicit HttpsStandIn(const QString &certificate = QStringLiteral("server"))
    {
        m_certificate = QSslCertificate::fromPath(tlsFile(certificate + ".pem")).value(0);
        QFile key(tlsFile(certificate + ".key"));
        if (key.open(QIODevice::ReadOnly))
            m_key = QSslKey(&key, QSsl::Rsa);
        listen(QHostAddress::LocalHost);
    }

    static QString tlsFile(const QString &name)
    {
        return QStringLiteral(TARN_TEST_TLS_DIR "/") + name;
    }
    static void trustTestCa()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(tlsFile("ca.pem")));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    void answer(Answer kind, const QByteArray &body = QByteArray())
    {
        m_answer = kind;
        m_body = body;
    }
    QUrl url(const QString &path = QStringLiteral("/NORAD/elements/active.txt")) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    int requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            m_pending[socket] += socket->readAll();
            if (m_pending[socket].contains("\r\n\r\n")) {
                m_pending.remove(socket);
                m_requests++;
                respond(socket);
            }
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void respond(QSslSocket *socket)
    {
        const QByteArray head =
            "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(m_body.size()) +
            "\r\nConnection: close\r\n\r\n";
        switch (m_answer) {
        case Answer::Body:
            socket->write("HTTP/1.1 200 OK\r\n" + head + m_body);
            socket->disconnectFromHost();
            break;
        case Answer::NotFound:
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            break;
        case Answer::Silent:
            break;
        case Answer::Drop:
            socket->write("HTTP/1.1 200 OK\r\n" + head + m_body.left(m_body.size() / 2));
            socket->flush();
            socket->abort();
            break;
        }
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
    Answer m_answer = Answer::NotFound;
    QByteArray m_body;
    int m_requests = 0;
    QHash<QSslSocket *, QByteArray> m_pending;
};
