/*
 * Starts the telemetry history writer on a thread of its own. The constructor makes the worker's
 * paths absolute, moves the worker to the thread, and connects the decoder's packets to the
 * worker. The destructor stops the thread only after the packets already queued to the worker.
 */
#include "historywriter.h"

#include "freediskspace.h"
#include "packetdecoder.h"

#include <QDir>

HistoryWriter::HistoryWriter(const QString &databasePath, const QString &logsFolder,
                             PacketDecoder *decoder, QObject *parent)
    : QObject(parent)
{
    HistoryWriterWorker::Settings settings;
    // Resolved against the current directory now, so a later change of directory does not move the
    // files.
    settings.databasePath = QDir::current().absoluteFilePath(databasePath);
    settings.logsFolder = QDir::current().absoluteFilePath(logsFolder);
    settings.minimumFreeBytes = minimumFreeDiskBytes;
    m_worker = new HistoryWriterWorker(settings);
    m_thread.setObjectName(QStringLiteral("historyThread"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, m_worker, &HistoryWriterWorker::start);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The worker lives in another thread, so this connection queues each packet and the decoder
    // does not wait.
    connect(decoder, &PacketDecoder::newPacket, m_worker, &HistoryWriterWorker::takePacket);
    m_thread.start(QThread::LowPriority);
}

HistoryWriter::~HistoryWriter()
{
    // Behind every packet already queued to the worker; its destructor writes the last batch.
    QMetaObject::invokeMethod(
        m_worker, [thread = &m_thread] { thread->quit(); }, Qt::QueuedConnection);
    // Blocks until the thread has ended.
    m_thread.wait();
}
