/*
 * Writes a SigMF pair for one session. start makes the folder, checks free space, opens the data
 * file and writes a first metadata file. write appends samples, hashes them with SHA-512 and
 * rechecks free space every 4 MiB. stop closes the data and rewrites the metadata with the hash
 * and the annotations. isRecording is whether the data file is open, so annotate and write do
 * nothing outside a session, and a failing write stops the session itself.
 */
#include "sigmfrecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// The free space is asked again after this many bytes (a few seconds of either receiver).
constexpr qint64 roomCheckBytes = 4 * 1024 * 1024;

} // namespace

bool SigmfRecorder::start(const QString &folder, const QString &baseName,
                          const SigmfCapture &capture, QString *error)
{
    // A session still open is finished first, so its metadata is final before the state below is
    // reset for the new one.
    stop();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot make the folder %1").arg(folder);
        return false;
    }
    m_capture = capture;
    m_basePath = QDir(folder).filePath(baseName);
    m_annotations = QJsonArray();
    m_hash.reset();
    m_bytesWritten = 0;
    m_nextRoomCheck = roomCheckBytes;
    if (!enoughRoom(error))
        return false;
    m_data.setFileName(dataPath());
    if (!m_data.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(dataPath(), m_data.errorString());
        return false;
    }
    if (!writeMeta(QString())) {
        // The data file is closed again so that isRecording is false and no half-started session
        // remains.
        m_data.close();
        *error = QStringLiteral("Cannot write %1").arg(metaPath());
        return false;
    }
    qInfo("Recording to %s", qUtf8Printable(dataPath()));
    return true;
}

bool SigmfRecorder::write(const char *bytes, qint64 size, QString *error)
{
    if (!isRecording())
        return false;
    if (m_data.write(bytes, size) != size) {
        *error = QStringLiteral("Cannot write %1: %2").arg(dataPath(), m_data.errorString());
        stop();
        return false;
    }
    // The hash covers exactly the bytes written, in order, so core:sha512 matches the data file.
    m_hash.addData(bytes, static_cast<int>(size));
    m_bytesWritten += size;
    if (m_bytesWritten >= m_nextRoomCheck) {
        // The next check is set from the bytes written, not from the previous mark. For example, a
        // 10 MiB write from 0 triggers one check and sets the next one at 14 MiB.
        m_nextRoomCheck = m_bytesWritten + roomCheckBytes;
        if (!enoughRoom(error)) {
            stop();
            return false;
        }
    }
    return true;
}

void SigmfRecorder::annotate(qint64 sampleStart, qint64 sampleCount, const QString &label)
{
    if (!isRecording())
        return;
    m_annotations.append(QJsonObject{{QStringLiteral("core:sample_start"), sampleStart},
                                     {QStringLiteral("core:sample_count"), sampleCount},
                                     {QStringLiteral("core:label"), label}});
}

void SigmfRecorder::stop()
{
    if (!isRecording())
        return;
    // Closing first makes isRecording false, so a second stop or the destructor does nothing more.
    m_data.close();
    // If the rewrite fails, the metadata written at the start stays, without the hash or the
    // annotations.
    if (!writeMeta(QString::fromLatin1(m_hash.result().toHex())))
        qWarning("Could not rewrite %s", qUtf8Printable(metaPath()));
    qInfo("Recorded %lld bytes to %s", static_cast<long long>(m_bytesWritten),
          qUtf8Printable(dataPath()));
}

bool SigmfRecorder::enoughRoom(QString *error) const
{
    const qint64 available = freeDiskBytes(m_basePath);
    // Sizes in the message are in whole decimal megabytes, rounded down: 1,999,999 bytes shows as
    // 1 MB.
    if (available >= m_minimumFreeBytes)
        return true;
    *error = QStringLiteral("Recording stopped: only %1 MB are free on the disk of %2, less than "
                            "the %3 MB it leaves free")
                 .arg(available / 1'000'000)
                 .arg(QFileInfo(m_basePath).absolutePath())
                 .arg(m_minimumFreeBytes / 1'000'000);
    return false;
}

bool SigmfRecorder::writeMeta(const QString &sha512) const
{
    QJsonObject global{{QStringLiteral("core:datatype"), m_capture.datatype},
                       {QStringLiteral("core:sample_rate"), m_capture.sampleRate},
                       {QStringLiteral("core:version"), QStringLiteral("1.0.0")},
                       {QStringLiteral("core:recorder"),
                        QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion())},
                       {QStringLiteral("core:hw"), m_capture.hardware}};
    if (!sha512.isEmpty())
        global.insert(QStringLiteral("core:sha512"), sha512);
    QJsonObject capture{
        {QStringLiteral("core:sample_start"), 0},
        {QStringLiteral("core:datetime"), m_capture.start.toUTC().toString(Qt::ISODateWithMs)}};
    if (m_capture.frequencyHz)
        capture.insert(QStringLiteral("core:frequency"), *m_capture.frequencyHz);
    const QJsonObject meta{{QStringLiteral("global"), global},
                           {QStringLiteral("captures"), QJsonArray{capture}},
                           {QStringLiteral("annotations"), m_annotations}};
    // QSaveFile replaces the metadata only on commit, so a failed write leaves the earlier file
    // whole.
    QSaveFile file(metaPath());
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(meta).toJson()) >= 0 &&
           file.commit();
}
