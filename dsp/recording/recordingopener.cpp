/*
 * Decides how a path is opened and builds its reader and RecordingInfo: SigMF pairs, headerless
 * samples given a format or named as gqrx raw files, and otherwise whatever libsndfile takes. Each
 * branch yields an OpenedRecording whose reader is null on failure, with *error set. Frequency and
 * start from the file's own metadata are kept, and the file name only fills what is still missing.
 * A rate in the hints then overrides the rate, and the finished info must pass the plausibility
 * check before it is returned.
 */
#include "recordingopener.h"

#include "rawsamplereader.h"
#include "recordingnames.h"
#include "recordingplausibility.h"
#include "sigmfmeta.h"
#include "sndfilereader.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString sigmfMetaSuffix = QStringLiteral(".sigmf-meta");
const QString sigmfDataSuffix = QStringLiteral(".sigmf-data");

OpenedRecording openRaw(const QString &path, SampleFormat format, double sampleRate, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        *error = file->errorString();
        return {};
    }
    OpenedRecording opened;
    opened.info.complex = isComplexFormat(format);
    opened.info.sampleRate = sampleRate;
    auto reader = std::make_unique<RawSampleReader>(std::move(file), format);
    // The file was just opened, so this counts every whole frame in it; a trailing partial frame
    // is not counted.
    opened.info.frames = reader->framesLeft();
    opened.reader = std::move(reader);
    return opened;
}

OpenedRecording openSigmf(const QString &path, QString *error)
{
    // Strips the meta suffix; the only caller passes the .sigmf-meta name, so both files share
    // this base.
    const QString base = path.left(path.size() - sigmfMetaSuffix.size());
    QFile metaFile(base + sigmfMetaSuffix);
    if (!metaFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the metadata %1: %2")
                     .arg(metaFile.fileName(), metaFile.errorString());
        return {};
    }
    SigmfMeta meta;
    if (!parseSigmfMeta(metaFile.readAll(), &meta, error))
        return {};
    const std::optional<SampleFormat> format = sampleFormatFromName(meta.datatype);
    if (!format) {
        *error = QStringLiteral("unsupported datatype \"%1\" (this tool reads %2)")
                     .arg(meta.datatype, supportedSampleFormatNames());
        return {};
    }
    const QString dataPath = base + sigmfDataSuffix;
    if (!QFileInfo::exists(dataPath)) {
        *error = QStringLiteral("the data file %1 is missing").arg(dataPath);
        return {};
    }
    // The data file is read as headerless samples in the datatype and at the rate the metadata
    // gave.
    OpenedRecording opened = openRaw(dataPath, *format, meta.sampleRate, error);
    if (!opened.reader)
        return {};
    RecordingInfo &info = opened.info;
    info.layout = QStringLiteral("SigMF ") + meta.datatype;
    if (meta.frequencyHz) {
        info.centreFrequencyHz = meta.frequencyHz;
        info.frequencySource = QStringLiteral("the SigMF metadata");
    }
    if (meta.datetime.isValid()) {
        info.start = meta.datetime;
        info.startSource = QStringLiteral("the SigMF metadata");
    }
    return opened;
}

// Adds what the file name tells where the file itself told nothing.
void addNameHints(const NameHints &names, RecordingInfo *info)
{
    const QString source = QStringLiteral("the file name (%1)").arg(names.tool);
    if (!info->centreFrequencyHz && names.centreFrequencyHz) {
        info->centreFrequencyHz = names.centreFrequencyHz;
        info->frequencySource = source;
    }
    if (!info->start.isValid() && names.start.isValid()) {
        info->start = names.start;
        info->startSource = source;
    }
}

} // namespace

OpenedRecording openRecording(const QString &path, const RecordingHints &hints, QString *error)
{
    OpenedRecording opened;
    const NameHints names = hintsFromFileName(QFileInfo(path).fileName());
    if (path.endsWith(sigmfMetaSuffix) || path.endsWith(sigmfDataSuffix)) {
        // Both suffixes have eleven characters, so cutting one off works for either name before
        // the meta suffix is put back.
        opened =
            openSigmf(path.left(path.size() - sigmfDataSuffix.size()) + sigmfMetaSuffix, error);
    } else if (hints.format || names.rawFloatIq) {
        // A rate given in the hints wins over one from a gqrx name; with neither, the rate is 0
        // and the open fails.
        const double rate = hints.sampleRate > 0 ? hints.sampleRate : names.sampleRate.value_or(0);
        if (rate <= 0) {
            *error = QStringLiteral("headerless samples need their rate (--rate)");
            return {};
        }
        // Without a format hint only a gqrx name led here, and such files hold 32-bit float I/Q.
        const SampleFormat format = hints.format.value_or(SampleFormat::Cf32Le);
        opened = openRaw(path, format, rate, error);
        opened.info.layout = (hints.format ? QStringLiteral("headerless ")
                                           : QStringLiteral("gqrx raw ")) +
                             sampleFormatName(format);
    } else {
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("no such file");
            return {};
        }
        QString sndfileError;
        opened = openSndfileRecording(path, &sndfileError);
        if (!opened.reader)
            *error = QStringLiteral("not a recording this tool recognises (%1); give --format and "
                                    "--rate for headerless samples")
                         .arg(sndfileError);
    }
    if (!opened.reader)
        return {};
    // Applied after the SigMF metadata, so the name fills only what the metadata left unset.
    addNameHints(names, &opened.info);
    if (hints.sampleRate > 0)
        opened.info.sampleRate = hints.sampleRate;
    *error = implausibleRecording(opened.info);
    if (!error->isEmpty())
        return {};
    return opened;
}
