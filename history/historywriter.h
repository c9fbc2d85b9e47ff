#pragma once

#include "historywriterworker.h"

#include <QObject>
#include <QThread>

class PacketDecoder;

// The telemetry history of the work folder, written as packets are decoded: the decoder's rows
// go straight to the writer's own thread, so reception never waits for the disk. Both programs
// make it the same way, with the decoder chain (DecoderChain). Destruction writes what is
// gathered, then ends the thread.
class HistoryWriter : public QObject
{
    Q_OBJECT
public:
    // The database at databasePath; the packets files, for a rebuild, in logsFolder.
    HistoryWriter(const QString &databasePath, const QString &logsFolder, PacketDecoder *decoder,
                  QObject *parent = nullptr);
    ~HistoryWriter() override;

private:
    QThread m_thread;
    HistoryWriterWorker *m_worker; // lives in m_thread; deleted as it finishes
};
