/*
 * Collects a file's fragments and, on finish, either converts the joined bytes into the readable
 * ".satfile" or keeps them in a ".partial" file. save first tries to fill gaps from an existing
 * partial file of the same entry; only a complete set reaches writeSatfile, after which that
 * partial file is removed. A written spectrum file is then announced through newSpectrumFile.
 * After finish the object holds no fragments and refuses a second finish.
 */
#include "filedownload.h"

#include "devicestreambuffer.h"
#include "infotablefile.h"
#include "measurementfile.h"
#include "spectrumfile.h"

#include "obcenums.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <ostream>

namespace {

// Runs one of the readable dumps over the bytes into device.
template <typename Dump> bool dumpInto(QIODevice &device, const QByteArray &bytes, Dump dump)
{
    // The buffer flushes into the device when it is destroyed at the end of this function, before
    // the caller commits the file.
    DeviceStreamBuffer buffer(&device);
    std::ostream out(&buffer);
    return dump(reinterpret_cast<const uint8_t *>(bytes.constData()),
                static_cast<size_t>(bytes.size()), out);
}

bool dumpInfoTable(const uint8_t *data, size_t size, std::ostream &out)
{
    // The info table dump cannot fail on short input, so it always reports success.
    dumpInfoTableFile(data, size, out);
    return true;
}

} // namespace

FileDownload::FileDownload(QString basePath, PartialFile::Entry entry, QObject *parent)
    : QObject(parent), m_basePath(std::move(basePath)), m_entry(std::move(entry)),
      fragments(m_entry.fragmentCount), fileType(m_entry.type),
      fragmentCount(m_entry.fragmentCount), satfilePath(m_basePath + QStringLiteral(".satfile")),
      partialPath(m_basePath + QStringLiteral(".partial"))
{
}

bool FileDownload::collects(const QString &basePath, const PartialFile::Entry &entry) const
{
    return basePath == m_basePath && entry == m_entry;
}

void FileDownload::addFragment(uint16_t index, const QByteArray &data)
{
    if (index >= fragmentCount) {
        qWarning("Fragment index should be less(!) than packetCount_priv");
        return;
    }
    if (index < nextIndex)
        qWarning() << "Out of order fragment, expected no." << nextIndex << "but received no."
                   << index;
    // nextIndex follows the last index received, so a late fragment rewinds it; being above 0 also
    // tells finish that something arrived.
    nextIndex = index + 1;
    fragments[index] = data;
}

bool FileDownload::finish()
{
    if (finished || nextIndex == 0)
        return false;
    bool written = false;
    if (fileType == t1obc::FileType_Deleted) {
        qInfo("Downloaded a deleted file, it will not be created");
    } else {
        written = save();
        if (written)
            qInfo().noquote() << "File download successful," << satfilePath << "has been created.";
        else
            qInfo().noquote() << "File download unsuccessful," << partialPath
                              << "may have been created.";
    }
    // reset runs even after a failed write, freeing the fragments; their data then lives on only
    // in a partial file that was written.
    reset();
    finished = true;
    return written;
}

bool FileDownload::save()
{
    missing = PartialFile::missingIndices(fragments);
    if (!missing.isEmpty()) {
        PartialFile::Entry other;
        const PartialFile::Fill fill =
            PartialFile::fillMissing(partialPath, m_entry, fragments, &other);
        // Recomputed because fillMissing may have filled slots: with 2 and 5 missing and the
        // partial file holding 5, only "2" remains.
        missing = PartialFile::missingIndices(fragments);
        if (!missing.isEmpty()) {
            qWarning().noquote() << "Missing fragment indices:"
                                 << missing.join(QStringLiteral(", "));
            // The other entry's partial file has to move before write replaces the file at
            // partialPath.
            if (fill == PartialFile::Fill::OtherEntry)
                keepAside(other);
            PartialFile::write(partialPath, m_entry, fragments);
            return false;
        }
    }
    if (!writeSatfile())
        return false;
    const std::optional<PartialFile::Entry> partialEntry = PartialFile::entryOf(partialPath);
    // Only a partial file of this entry, or one without a readable entry line, is removed, so
    // another entry's leftover fragments stay.
    if (!partialEntry || *partialEntry == m_entry)
        QFile::remove(partialPath);
    return true;
}

void FileDownload::keepAside(const PartialFile::Entry &other)
{
    // The timestamp keeps copies of different entries apart: base "dl/S_log" and timestamp 12345
    // give "dl/S_log_12345.partial".
    const QString aside = m_basePath + QLatin1Char('_') + QString::number(other.timestamp) +
                          QStringLiteral(".partial");
    // QFile::rename does not overwrite an existing file, so the removal has to come first.
    QFile::remove(aside); // an earlier copy of the same entry's fragments
    if (QFile::rename(partialPath, aside))
        qInfo().noquote() << "The partial file of that entry is kept as" << aside;
    else
        qWarning().noquote() << "Could not keep the partial file" << partialPath << "as" << aside
                             << ", it will be overwritten";
}

bool FileDownload::writeSatfile()
{
    QSaveFile file(satfilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Could not open file" << satfilePath
                             << "for writing, discarding data";
        return false;
    }
    QByteArray bytes;
    for (const std::optional<QByteArray> &fragment : fragments)
        bytes += *fragment;

    bool spectrumWritten = false;
    switch (fileType) {
    case t1obc::FileType_Text: {
        // Text ends at its first zero byte; the Latin-1 bytes are re-encoded as UTF-8.
        const int end = bytes.indexOf('\0');
        file.write(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)).toUtf8());
        break;
    }
    case t1obc::FileType_Spectrum:
        spectrumWritten = dumpInto(file, bytes, dumpSpectrumFile);
        if (!spectrumWritten)
            qWarning("Downloaded spectrum file is shorter than a SpectrumFileHeader");
        break;
    case t1obc::FileType_UniversalMeasurement:
        if (!dumpInto(file, bytes, dumpMeasurementFile))
            qWarning("Downloaded measurement file is shorter than its 18-byte header");
        break;
    case t1obc::FileType_InfoTable:
        dumpInto(file, bytes, dumpInfoTable);
        break;
    default:
        file.write(bytes);
    }
    if (!file.commit()) {
        qWarning().noquote() << "Could not write file" << satfilePath << ":" << file.errorString();
        return false;
    }
    // A spectrum file is announced only when its dump succeeded and the commit did too.
    if (spectrumWritten)
        announceSpectrumFile(bytes);
    return true;
}

void FileDownload::announceSpectrumFile(const QByteArray &bytes)
{
    // The header is parsed again from the joined bytes; the successful dump already showed they
    // are long enough for it.
    SpectrumFileHeader header;
    readSpectrumFileHeader(reinterpret_cast<const uint8_t *>(bytes.constData()),
                           static_cast<size_t>(bytes.size()), &header);
    emit newSpectrumFile(bytes.mid(static_cast<int>(spectrumFileHeaderBytes)), header.timestamp,
                         header.measurementId, header.startFrequencyHz, header.stepSizeHz,
                         header.rbw);
}

void FileDownload::reset()
{
    fragments.clear();
    fragments.shrink_to_fit();
    missing.clear();
    nextIndex = 0;
    fileType = 0;
    fragmentCount = 0;
}
