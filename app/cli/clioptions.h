#pragma once
// Pieces the headless tool's commands share: the satellite option and the working folder.

#include "receiverkind.h"
#include "workfolders.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <functional>

class SatelliteChanger;

using SatelliteSelection = std::function<void(SatelliteChanger &)>;

// The selection for --satellite NAME (tarn1, tarnp or hux1); an error text for another name.
QString satelliteFromOption(const QString &name, SatelliteSelection *selection);

// The community server's REST API for --api URL (https only, its path ending in "/"); an error
// text for another value.
QString uploadApiFromOption(const QString &value, QUrl *apiBase);

// The receiver for --receiver standard|soft; an error text for another value.
QString receiverFromOption(const QString &value, ReceiverKind *receiver);

// The tool's exit status when its input or its working folder cannot be used.
constexpr int exitInputUnreadable = 1;
// The tool's exit status for a wrong command line.
constexpr int exitUsage = 2;

// Makes dir (created when missing) the current folder, prepares the work folders in it, and runs
// work there with every message going to standard error and the daily log, as in the program.
// Returns 0, or exitInputUnreadable (with a line on standard error naming the command) when the
// folder cannot be used.
int runInWorkFolder(const char *command, const QString &dir,
                    const std::function<void(const WorkFolders &)> &work);

// Prints "tarngnd-cli COMMAND: cannot read PATH: REASON"; returns exitInputUnreadable.
int reportUnreadableInput(const char *command, const QString &path, const QString &reason);

// Prints "tarngnd-cli COMMAND: error" and the command's usage on standard error; returns
// exitUsage.
int reportUsageError(const char *command, const QString &error, const char *usage);

// A JSON literal of value for the commands' JSON lines: a quoted and escaped string, or a number.
QByteArray jsonLiteral(const QJsonValue &value);
