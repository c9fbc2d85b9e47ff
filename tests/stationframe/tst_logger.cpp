/*
 * Checks that Logger appends lines stamped with the time of an injected clock to a file named
 * after its prefix and the day. The file goes in the folder set with setLogDir, or else in the
 * current directory, and a failed write is reported once on standard error. installMessageHandler
 * sends Qt messages through handleMessage, which prints them with their location on standard error
 * and logs them without it; MessageProxy emits a signal for certain audio input warnings. The two
 * test classes share one main, which runs both and combines their results.
 */
#include "logger.h"
#include "messagehandler.h"
#include "messageproxy.h"
#include "stderrcapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A clock the test moves by hand.
struct ManualClock
{
    // A fixed start time, so every line is stamped 12:00:00Z and lands in a file dated 20200301
    // until a test moves the clock.
    QDateTime now = QDateTime(QDate(2020, 3, 1), QTime(12, 0, 0), Qt::UTC);
    Logger::Clock function()
    {
        // The lambda captures this, so the clock must outlive any logger given this function.
        return [this] { return now; };
    }
};

// A file that cannot be opened reads as empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets addColumn and QFETCH carry QtMsgType values.
Q_DECLARE_METATYPE(QtMsgType)

class LoggerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_logDir;

private slots:
    // Runs before each test, so every test gets an empty folder; the trailing slash lets the tests
    // build file paths by appending a name.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_logDir = m_dir->path() + QLatin1Char('/');
    }

    // Each line is the clock's time in ISO form ending in Z, a colon, the text and a newline; the
    // second line is appended to the same file after the first.
    void writesIsoTimedLinesToTheDailyFile()
    {
        ManualClock clock;
        Logger logger(clock.function());
        logger.setLogDir(m_logDir);
        QVERIFY(logger.writeToLog(QStringLiteral("first")));
        clock.now = clock.now.addSecs(1);
        QVERIFY(logger.writeToLog(QStringLiteral("second °")));
        QCOMPARE(readFile(m_logDir + "startup_20200301.txt"),
                 QByteArray("2020-03-01T12:00:00Z: first\n2020-03-01T12:00:01Z: second °\n"));
    }

    // The line written before the change stays where it was; only later lines go to the file named
    // with the new prefix.
    void prefixChangeMovesLaterLinesOnly()
    {
        ManualClock clock;
        Logger logger(clock.function());
        logger.setLogDir(m_logDir);
        logger.writeToLog(QStringLiteral("before"));
        logger.changePrefix(QStringLiteral("tarnp"));
        logger.writeToLog(QStringLiteral("after"));
        QCOMPARE(readFile(m_logDir + "startup_20200301.txt"),
                 QByteArray("2020-03-01T12:00:00Z: before\n"));
        QCOMPARE(readFile(m_logDir + "tarnp_20200301.txt"),
                 QByteArray("2020-03-01T12:00:00Z: after\n"));
    }

    // The file name follows the date at each write: 23:59:59 plus two seconds is 00:00:01 on
    // 2021-01-01, so the second line opens a new file.
    void midnightStartsANewFile()
    {
        ManualClock clock;
        clock.now = QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59), Qt::UTC);
        Logger logger(clock.function());
        logger.setLogDir(m_logDir);
        logger.writeToLog(QStringLiteral("old year"));
        clock.now = clock.now.addSecs(2);
        logger.writeToLog(QStringLiteral("new year"));
        QCOMPARE(readFile(m_logDir + "startup_20201231.txt"),
                 QByteArray("2020-12-31T23:59:59Z: old year\n"));
        QCOMPARE(readFile(m_logDir + "startup_20210101.txt"),
                 QByteArray("2021-01-01T00:00:01Z: new year\n"));
    }

    void emptyFolderMeansCurrentDirectory()
    {
        ManualClock clock;
        Logger logger(clock.function());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        const bool written = logger.writeToLog(QStringLiteral("here"));
        // The directory is restored before QVERIFY, which would return from the test on failure
        // and leave it changed.
        QDir::setCurrent(previous);
        QVERIFY(written);
        QCOMPARE(readFile(m_logDir + "startup_20200301.txt"),
                 QByteArray("2020-03-01T12:00:00Z: here\n"));
    }

    void unwritableFileIsReportedOnceOnStandardError_data()
    {
        QTest::addColumn<bool>("throughHandler");
        QTest::newRow("direct write") << false;
        QTest::newRow("warning through the handler") << true;
    }

    // Both paths print the failure exactly once; only the handler path also prints the warning
    // itself.
    void unwritableFileIsReportedOnceOnStandardError()
    {
        QFETCH(bool, throughHandler);
        ManualClock clock;
        Logger logger(clock.function());
        logger.setLogDir(m_logDir);
        // A folder where the file should be: no user, not even root, can open it for writing.
        QVERIFY(QDir(m_logDir).mkdir(QStringLiteral("startup_20200301.txt")));
        MessageProxy proxy;

        QByteArray printed;
        {
            StderrCapture capture;
            if (throughHandler) {
                // The previous handler is restored inside the capture, so nothing later is sent to
                // this logger.
                const QtMessageHandler previous = installMessageHandler(logger, proxy);
                qWarning("disk trouble");
                qInstallMessageHandler(previous);
            } else {
                QVERIFY(!logger.writeToLog(QStringLiteral("lost")));
            }
            printed = capture.text();
        }
        QCOMPARE(printed.count("Could not write log file"), 1);
        QCOMPARE(printed.contains("Warning: disk trouble ("), throughHandler);
    }

    void readOnlyWorkingDirectoryFailsTheWrite()
    {
        ManualClock clock;
        Logger logger(clock.function());
        const QString previous = QDir::currentPath();
        // Nothing can be created in /proc, so with no log folder set the write fails.
        QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
        bool written = true;
        QByteArray printed;
        {
            StderrCapture capture;
            written = logger.writeToLog(QStringLiteral("nowhere"));
            printed = capture.text();
        }
        QDir::setCurrent(previous);
        QVERIFY(!written);
        QCOMPARE(printed, QByteArray("Warning: Could not write log file\n"));
    }
};

class MessageHandlerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<MessageProxy> m_proxy;
    QtMessageHandler m_previous = nullptr;

    QString logFile() const { return m_dir->path() + "/startup_20200301.txt"; }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Static, so the this captured by the clock stays valid after init returns, for the logger
        // that outlives it.
        static ManualClock clock;
        m_logger = std::make_unique<Logger>(clock.function());
        m_logger->setLogDir(m_dir->path() + QLatin1Char('/'));
        m_proxy = std::make_unique<MessageProxy>();
        m_previous = installMessageHandler(*m_logger, *m_proxy);
    }

    // The handler is pointed back at the shared instances before the next init replaces this
    // test's logger and proxy; then the handler that was there before init is put back.
    void cleanup()
    {
        installMessageHandler(Logger::instance(), MessageProxy::instance());
        qInstallMessageHandler(m_previous);
    }

    void printsAndLogsEveryType_data()
    {
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("debug") << QtDebugMsg << QByteArray("Debug");
        QTest::newRow("info") << QtInfoMsg << QByteArray("Info");
        QTest::newRow("warning") << QtWarningMsg << QByteArray("Warning");
        QTest::newRow("critical") << QtCriticalMsg << QByteArray("Critical");
    }

    // Standard error gets the label, text, file, line and function; the log line has only the
    // label and text, after the time stamp.
    void printsAndLogsEveryType()
    {
        QFETCH(QtMsgType, type);
        QFETCH(QByteArray, label);
        QByteArray printed;
        {
            StderrCapture capture;
            QMessageLogContext context("station.cpp", 42, "void Station::tune()", "default");
            handleMessage(type, context, QStringLiteral("tuned to 437 MHz"));
            printed = capture.text();
        }
        QCOMPARE(printed, label + ": tuned to 437 MHz (station.cpp:42, void Station::tune())\n");
        QCOMPARE(readFile(logFile()), "2020-03-01T12:00:00Z: " + label + ": tuned to 437 MHz\n");
    }

    void absentLocationPrintsNull()
    {
        QByteArray printed;
        {
            StderrCapture capture;
            handleMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("no origin"));
            printed = capture.text();
        }
        QCOMPARE(printed, QByteArray("Info: no origin ((null):0, (null))\n"));
    }

    // This one warning is dropped whole: it is not printed and not logged, so the file is never
    // made, and no audio signal is emitted.
    void dropsTheTlsProbeWarning()
    {
        QSignalSpy disconnected(m_proxy.get(), &MessageProxy::audioDeviceDisconnected);
        QSignalSpy failed(m_proxy.get(), &MessageProxy::audioDeviceFailed);
        QByteArray printed;
        {
            StderrCapture capture;
            qWarning("QSslSocket: cannot resolve SSL_get_peer_certificate");
            printed = capture.text();
        }
        QVERIFY(printed.isEmpty());
        QVERIFY(!QFile::exists(logFile()));
        QCOMPARE(disconnected.count() + failed.count(), 0);
    }

    void reportsAudioInputFailures_data()
    {
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("disconnections");
        QTest::addColumn<int>("failures");
        QTest::newRow("setup") << QtWarningMsg << "QAudioInput: failed to setup stream" << 1 << 0;
        QTest::newRow("prepare block")
            << QtWarningMsg << "QAudioInput: failed to prepare block 3" << 1 << 0;
        QTest::newRow("open") << QtWarningMsg << "QAudioInput: failed to open audio device" << 0
                              << 1;
        QTest::newRow("other case") << QtWarningMsg << "qaudioinput: failed to open" << 0 << 0;
        QTest::newRow("not at the start")
            << QtWarningMsg << "Note: QAudioInput: failed to open" << 0 << 0;
        QTest::newRow("not a warning") << QtCriticalMsg << "QAudioInput: failed to open" << 0 << 0;
    }

    // Only warnings that start with QAudioInput: in that case count: failed to setup stream and
    // failed to prepare block signal a disconnection, and failed to open signals a failure; every
    // message is still logged.
    void reportsAudioInputFailures()
    {
        QFETCH(QtMsgType, type);
        QFETCH(QString, message);
        QFETCH(int, disconnections);
        QFETCH(int, failures);
        QSignalSpy disconnected(m_proxy.get(), &MessageProxy::audioDeviceDisconnected);
        QSignalSpy failed(m_proxy.get(), &MessageProxy::audioDeviceFailed);
        {
            StderrCapture capture;
            handleMessage(type, QMessageLogContext(), message);
        }
        QCOMPARE(disconnected.count(), disconnections);
        QCOMPARE(failed.count(), failures);
        QVERIFY(readFile(logFile()).endsWith(": " + message.toUtf8() + '\n'));
    }
};

// Both test classes run in one program, so main calls qExec for each; qExec returns the number of
// failures, and the OR is non-zero if either class failed.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    LoggerTest loggerTest;
    MessageHandlerTest handlerTest;
    return QTest::qExec(&loggerTest, argc, argv) | QTest::qExec(&handlerTest, argc, argv);
}

#include "tst_logger.moc"
