/*
 * Gathers decoded packets into batches and writes each batch through the history store on the
 * writer's thread. The database is opened when the thread starts, and again from flush() if it is
 * not open yet. A database that is corrupt or of a newer version is moved aside and rebuilt from
 * the packets files. A failed open stops all later packets. When free space runs short, batches
 * are dropped.
 */
#include "historywriterworker.h"

#include "freediskspace.h"
#include "historydatabase.h"
#include "historyrebuild.h"
#include "historystore.h"

#include <QTimer>

HistoryWriterWorker::HistoryWriterWorker(Settings settings)
    : m_settings(std::move(settings)), m_batchTimer(new QTimer(this))
{
    // Started by the first packet of a batch and not restarted by later ones, so a batch waits at
    // most batchDelayMs.
    m_batchTimer->setSingleShot(true);
    connect(m_batchTimer, &QTimer::timeout, this, &HistoryWriterWorker::flush);
}

HistoryWriterWorker::~HistoryWriterWorker()
{
    // The packets still gathered when the worker is destroyed are written here.
    flush();
}

void HistoryWriterWorker::start()
{
    // Opens the database only once. After a failure, m_failed makes takePacket() drop every later
    // packet.
    if (!m_database && !openDatabase()) {
        m_failed = true;
        qWarning("Telemetry history: not written this time (%s)",
                 qUtf8Printable(m_database ? m_database->errorText() : QString()));
    }
}

bool HistoryWriterWorker::openDatabase()
{
    const QString &path = m_settings.databasePath;
    m_database = std::make_unique<HistoryDatabase>(path);
    // Anything other than Corrupt, Newer or Open ends the opening with no rebuild.
    const HistoryDatabase::State state = m_database->open(true, true);
    if (state == HistoryDatabase::State::Corrupt || state == HistoryDatabase::State::Newer) {
        const bool newer = state == HistoryDatabase::State::Newer;
        const QString error = m_database->errorText();
        // Closed before the move so that the file is not held open while it is moved.
        m_database->close();
        const QString aside = HistoryDatabase::moveAside(path, newer ? QStringLiteral("newer")
                                                                     : QStringLiteral("corrupt"));
        // An empty path means the move failed: the damaged file stays, and nothing is rebuilt over
        // it.
        if (aside.isEmpty()) {
            qWarning("Telemetry history %s is %s (%s) and cannot be moved aside",
                     qUtf8Printable(path), newer ? "of a newer version" : "damaged",
                     qUtf8Printable(error));
            return false;
        }
        qWarning(
            "Telemetry history %s is %s (%s): moved to %s, rebuilding it from the packets files",
            qUtf8Printable(path), newer ? "of a newer version" : "damaged", qUtf8Printable(error),
            qUtf8Printable(aside));
        // The packets files hold their times in whole seconds: those of this second on are
        // (or will be) written live.
        const QDateTime now =
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        QString rebuildError;
        const qint64 packets = rebuildHistory(m_settings.logsFolder, path, now, &rebuildError);
        // A failed rebuild is only reported; the database at the same path is still opened and
        // written live.
        if (packets < 0)
            qWarning("Telemetry history: the rebuild failed: %s", qUtf8Printable(rebuildError));
        else
            qInfo("Telemetry history rebuilt from %lld packets", static_cast<long long>(packets));
        m_database = std::make_unique<HistoryDatabase>(path);
        if (m_database->open(true) != HistoryDatabase::State::Open)
            return false;
    } else if (state != HistoryDatabase::State::Open) {
        return false;
    }
    m_store = std::make_unique<HistoryStore>(*m_database);
    return true;
}

void HistoryWriterWorker::takePacket(const QString &timestamp, const QString &source,
                                     const QString &type, const QString &, const QString &,
                                     const QString &satelliteString, const QString &decodedQString,
                                     const QString &, const QVariant &packet, int rssi)
{
    HistoryPacket row{timestamp, source, type, satelliteString, decodedQString, packet, rssi};
    // Packets that isKept() rejects are never batched.
    if (m_failed || !row.isKept())
        return;
    m_batch.append(row);
    // With the default of 500, the 500th packet writes the batch at once.
    if (m_batch.size() >= m_settings.batchPackets)
        flush();
    else if (!m_batchTimer->isActive())
        m_batchTimer->start(m_settings.batchDelayMs);
}

bool HistoryWriterWorker::enoughRoom()
{
    const qint64 available = freeDiskBytes(m_settings.databasePath);
    const bool room = available >= m_settings.minimumFreeBytes;
    // Warns once on the change to full and informs once on the change back, not on every batch.
    if (!room && !m_diskFull)
        qWarning("Telemetry history stopped: only %lld MB are free on the disk of %s, less than "
                 "the %lld MB it leaves free; reception goes on, and a rebuild can add what "
                 "was left out",
                 static_cast<long long>(available / 1'000'000),
                 qUtf8Printable(m_settings.databasePath),
                 static_cast<long long>(m_settings.minimumFreeBytes / 1'000'000));
    else if (room && m_diskFull)
        qInfo("Telemetry history written again: the disk has room");
    m_diskFull = !room;
    return room;
}

void HistoryWriterWorker::flush()
{
    m_batchTimer->stop();
    if (m_batch.isEmpty())
        return;
    // Covers a flush that runs before the database has been opened, without retrying after a
    // failure.
    if (!m_store && !m_failed)
        start();
    // With too little room, the batch is skipped and then cleared below.
    if (m_store && enoughRoom()) {
        QString error;
        if (!m_store->write(m_batch, &error))
            qWarning("Telemetry history: %d packets not written: %s", int(m_batch.size()),
                     qUtf8Printable(error));
    }
    // Cleared whether or not it was written, so a failed batch is never retried.
    m_batch.clear();
}
