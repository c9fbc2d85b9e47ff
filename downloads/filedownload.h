#pragma once

#include "partialfile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// One file that a satellite downloads in fragments. It collects the fragments; finish() writes
// the whole file as basePath + ".satfile" (readable text for text, spectrum, measurement and
// file-table files, the bytes themselves otherwise), or, when fragments are missing, keeps what
// came in basePath + ".partial", which a later download of the same file entry fills up and
// then removes. A partial file of another entry of the same name is never merged: it is left as
// it is, or, when this download needs the name for its own, kept as basePath + "_" + its entry's
// timestamp + ".partial". Lives in the decoder's thread, which owns it.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    FileDownload(QString basePath, PartialFile::Entry entry, QObject *parent = nullptr);

    // Stores fragment index (a repeated fragment replaces the earlier copy).
    void addFragment(uint16_t index, const QByteArray &data);
    // Closes the download and writes what it has; true when the ".satfile" was written. Does
    // nothing and returns false when already finished, or, staying open, when nothing was added.
    bool finish();

    bool isFinished() const { return finished; }
    void setFinished(bool value) { finished = value; }
    // Whether this download collects the file at basePath of this entry.
    bool collects(const QString &basePath, const PartialFile::Entry &entry) const;

signals:
    // A complete spectrum file was written: its measurement bytes (after the header) and the
    // header's values.
    void newSpectrumFile(const QByteArray &data, uint32_t timestamp, uint16_t measurementId,
                         uint32_t startFrequency, uint32_t stepSize, uint8_t rbw);

private:
    bool save();
    bool writeSatfile();
    void announceSpectrumFile(const QByteArray &bytes);
    void reset();
    // Moves the partial file of another entry out of this download's way.
    void keepAside(const PartialFile::Entry &other);

    QString m_basePath;
    PartialFile::Entry m_entry;
    PartialFile::Fragments fragments;
    uint8_t fileType;
    int nextIndex = 0;
    int fragmentCount;
    QString satfilePath;
    QString partialPath;
    QStringList missing;
    bool finished = false;
};
