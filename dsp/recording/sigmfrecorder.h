#pragma once
// Writes one reception session as a SigMF recording: NAME.sigmf-data gets the samples as they
// come, NAME.sigmf-meta the description. The metadata is written when recording starts (so a
// recording cut short by a crash still has it) and rewritten, with the annotations and the data's
// SHA-512, when it stops. Free disk space is checked before and while recording: below the limit
// the recording stops with a message rather than fill the disk.

#include "freediskspace.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QString>

#include <optional>

struct SigmfCapture
{
    QString datatype; // "cu8", "ri16_le", ...
    double sampleRate = 0;
    std::optional<double> frequencyHz; // the tuned frequency, when there is one
    QDateTime start;                   // UTC of the first sample
    QString hardware;                  // core:hw
};

class SigmfRecorder
{
public:
    static constexpr qint64 defaultMinimumFreeBytes = minimumFreeDiskBytes;

    SigmfRecorder() = default;
    ~SigmfRecorder() { stop(); }
    SigmfRecorder(const SigmfRecorder &) = delete;
    SigmfRecorder &operator=(const SigmfRecorder &) = delete;

    void setMinimumFreeBytes(qint64 bytes) { m_minimumFreeBytes = bytes; }

    // Starts folder/baseName.sigmf-data and .sigmf-meta (the folder is made when missing). False
    // with *error set when there is too little room or the files cannot be written.
    bool start(const QString &folder, const QString &baseName, const SigmfCapture &capture,
               QString *error);
    bool isRecording() const { return m_data.isOpen(); }

    // Appends samples. False with *error set when the recording had to stop (the disk is nearly
    // full or cannot be written); what was written is kept, with its metadata.
    bool write(const char *bytes, qint64 size, QString *error);

    // One annotation: a stretch of samples (counted from the first recorded) and its label.
    void annotate(qint64 sampleStart, qint64 sampleCount, const QString &label);

    // Closes the data and rewrites the metadata with the annotations and core:sha512.
    void stop();

    qint64 bytesWritten() const { return m_bytesWritten; }
    QString metaPath() const { return m_basePath + QStringLiteral(".sigmf-meta"); }
    QString dataPath() const { return m_basePath + QStringLiteral(".sigmf-data"); }

private:
    bool enoughRoom(QString *error) const;
    bool writeMeta(const QString &sha512) const;

    qint64 m_minimumFreeBytes = defaultMinimumFreeBytes;
    SigmfCapture m_capture;
    QString m_basePath;
    QFile m_data;
    QCryptographicHash m_hash{QCryptographicHash::Sha512};
    QJsonArray m_annotations;
    qint64 m_bytesWritten = 0;
    qint64 m_nextRoomCheck = 0;
};
