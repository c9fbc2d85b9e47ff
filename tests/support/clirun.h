#pragma once
// Running a tarngnd-cli command as a process (TARN_CLI is the tool's path) and reading its JSON
// lines and the files it writes.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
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

inline QList<QJsonObject> jsonRows(const QByteArray &out)
{
    QList<QJsonObject> rows;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            rows << QJsonDocument::fromJson(line).object();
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
