#include "messagehandler.h"

#include "logger.h"
#include "messageproxy.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Where messages go; the process-wide logger and proxy until installMessageHandler says otherwise.
std::atomic<Logger *> targetLogger{nullptr};
std::atomic<MessageProxy *> targetProxy{nullptr};

Logger &logger()
{
    Logger *target = targetLogger.load();
    return target ? *target : Logger::instance();
}

MessageProxy &proxy()
{
    MessageProxy *target = targetProxy.load();
    return target ? *target : MessageProxy::instance();
}

// "Debug", "Info", "Warning", "Critical" or "Fatal": the head of the printed and the logged line.
const char *labelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug";
    case QtInfoMsg:
        return "Info";
    case QtWarningMsg:
        return "Warning";
    case QtCriticalMsg:
        return "Critical";
    case QtFatalMsg:
        break;
    }
    return "Fatal";
}

const char *orNull(const char *text)
{
    return text ? text : "(null)";
}

void reportAudioFailure(const QString &message, MessageProxy &target)
{
    if (message.startsWith(QLatin1String("QAudioInput: failed to setup"))
        || message.startsWith(QLatin1String("QAudioInput: failed to prepare block")))
        emit target.audioDeviceDisconnected();
    else if (message.startsWith(QLatin1String("QAudioInput: failed to open")))
        emit target.audioDeviceFailed();
}

} // namespace

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The TLS back end probes for optional functions and warns about every one it lacks.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QSslSocket: cannot resolve")))
        return;

    const char *label = labelOf(type);
    std::fprintf(stderr, "%s: %s (%s:%u, %s)\n", label, message.toLocal8Bit().constData(),
                 orNull(context.file), context.line, orNull(context.function));
    std::fflush(stderr);
    logger().writeToLog(QLatin1String(label) + QStringLiteral(": ") + message);

    if (type == QtWarningMsg)
        reportAudioFailure(message, proxy());
    if (type == QtFatalMsg)
        std::abort();
}

QtMessageHandler installMessageHandler(Logger &logger, MessageProxy &proxy)
{
    targetLogger = &logger;
    targetProxy = &proxy;
    return qInstallMessageHandler(handleMessage);
}
