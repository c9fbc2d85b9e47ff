#pragma once
// A Hamlib daemon (rigctld or rotctld) with Hamlib's dummy model on a free loopback port, started
// by a test, and a client that asks it in its text protocol what it was told.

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
    // with the event loop running: the daemon may answer only once the program under test, whose
    // commands are paced by timers of this thread, has sent its next one.
    QString ask(const QByteArray &command, int lines = 1) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!QTest::qWaitFor(
                [&socket] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return QStringLiteral("<no connection>");
        socket.write(command + '\n');
        QByteArray answer;
        const bool whole = QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return answer.count('\n') >= lines;
            },
            10000);
        if (!whole)
            return QStringLiteral("<no answer: %1>").arg(QString::fromLatin1(answer));
        return QString::fromLatin1(answer).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(' ');
    }

private:
    QString m_program;
    QProcess m_process;
    quint16 m_port = 0;
};
