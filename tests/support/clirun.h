#pragma once
// Running a tarngnd-cli command as a process (TARN_CLI is the tool's path) and reading its JSON
// lines and the files it writes.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>

struct CliRun
{
    int exitCode = -1; // -1: crashed or did not finish
    QByteArray out;
    QString err;
};

inline CliRun runCli(const QString &command, const QStringList &arguments,
                     const QByteArray &input = QByteArray())
{
    QProcess process;
    // The commands that draw charts make a QApplication, whose own leaks the sanitizer tells apart
    // only with the slow unwinder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("TARN_GUI_ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("TARN_GUI_ASAN_OPTIONS")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARN_CLI), QStringList{command} + arguments);
    process.write(input);
    process.closeWriteChannel();
    CliRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A command as a process that runs while the test's event loop does, so that servers of the test
// answer it. The owner starts process; wait() collects what it wrote.
struct CliProcess
{
    QProcess process;
    CliRun run;

    const CliRun &wait(int timeoutMs = 120000)
    {
        if (process.state() != QProcess::NotRunning) {
            QSignalSpy finished(&process,
                                QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
            finished.wait(timeoutMs);
        }
        run.exitCode =
            process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
                ? process.exitCode()
                : -1;
        run.out += process.readAllStandardOutput();
        run.err += QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }
};

inline QList<QJsonObject> jsonRows(const QByteArray &out)
{
    QList<QJsonObject> rows;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            rows << QJsonDocument::fromJson(line).object();
    }
    return rows;
}

// The rows as replays of one recording must give them alike: a sync frame's row carries the time it
// was decoded, not received, so its timestamp is left out.
inline QList<QJsonObject> receivedRows(const QByteArray &out)
{
    QList<QJsonObject> rows = jsonRows(out);
    for (QJsonObject &row : rows) {
        if (row.value(QStringLiteral("type")).toString() == QLatin1String("TX Sync"))
            row.remove(QStringLiteral("timestamp"));
    }
    return rows;
}

// The non-empty lines of a text file; none when it cannot be read.
inline QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
