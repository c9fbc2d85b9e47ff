#pragma once
// A Hamlib daemon (rigctld or rotctld) with Hamlib's dummy model on a free loopback port, started
// by a test, and a client that asks it in its text protocol what it was told.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

class HamlibDaemon
{
public:
    // program: the path of rigctld or rotctld.
    explicit HamlibDaemon(const QString &program) : m_program(program) {}
    ~HamlibDaemon() { stop(); }
    HamlibDaemon(const HamlibDaemon &) = delete;
    HamlibDaemon &operator=(const HamlibDaemon &) = delete;

    // Starts the daemon on the port it had, or a free one; true once it accepts connections.
    bool start()
    {
        if (m_port == 0) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            m_port = probe.serverPort();
        }
        m_process.start(m_program, {QStringLiteral("-m"), QStringLiteral("1"),
                                    QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("-t"), QString::number(m_port)});
        if (!m_process.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The daemon's answer to one command line (lines of it), its lines joined by spaces. Waits
    // with the event loop running (the program under test paces its commands by timers of this
    // thread). A connection the daemon leaves unanswered, as a loaded daemon sometimes does with
    // a new client, is given up after two seconds for a fresh one, for up to half a minute.
    QString ask(const QByteArray &command, int lines = 1) const
    {
        QDeadlineTimer deadline(30000);
        QString unanswered = QStringLiteral("<no connection>");
        while (!deadline.hasExpired()) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (!QTest::qWaitFor(
                    [&socket] { return socket.state() == QAbstractSocket::ConnectedState; }, 2000))
                continue;
            socket.write(command + '\n');
            QByteArray answer;
            if (QTest::qWaitFor(
                    [&] {
                        answer += socket.readAll();
                        return answer.count('\n') >= lines;
                    },
                    2000))
                return QString::fromLatin1(answer)
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                    .join(' ');
            unanswered = QStringLiteral("<no answer: %1>").arg(QString::fromLatin1(answer));
        }
        return unanswered;
    }

private:
    QString m_program;
    QProcess m_process;
    quint16 m_port = 0;
};
