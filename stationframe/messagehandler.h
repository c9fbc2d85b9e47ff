#pragma once

#include <QtGlobal>

class Logger;
class MessageProxy;

// The one handler of every qDebug/qInfo/qWarning/qCritical/qFatal message: prints it with its
// source location on standard error, appends it to the daily log, and reports the audio input's
// failures through the message proxy.
void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Installs handleMessage, writing to the given logger and proxy; returns the handler it replaced.
QtMessageHandler installMessageHandler(Logger &logger, MessageProxy &proxy);
