/*
 * Opens recordings in the formats libsndfile reads. It reads through a QFile wrapped as libsndfile
 * virtual I/O, so that an unclosed WAV data size can be patched in the bytes libsndfile sees.
 * openSndfileRecording looks for such a size, opens the file through the wrapper, and fills
 * RecordingInfo from libsndfile and any auxi chunk. A 2-channel WAV, WAVEX, RF64 or W64 file is
 * returned as I/Q frames; any other file is returned as the mean of its channels.
 */
#include "sndfilereader.h"

#include "riffchunks.h"

#include <QDebug>
#include <QFile>

#include <sndfile.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// The file as libsndfile reads it, with the size of an unclosed WAV file's data chunk replaced by
// what the file holds.
class PatchedFile
{
public:
    explicit PatchedFile(const QString &path) : m_file(path) {}

    bool open() { return m_file.open(QIODevice::ReadOnly); }
    QString errorString() const { return m_file.errorString(); }

    // The data chunk's declared size (0 or 0xFFFFFFFF when the writer did not close the file);
    // with 0, the size read is what the file holds after the chunk's header.
    std::optional<quint32> unclosedDataSize()
    {
        // Only a data chunk with a size of 0 or 0xFFFFFFFF counts as unclosed; any other size, or
        // no data chunk, leaves the file as it is.
        const std::optional<RiffChunk> data = findRiffChunk(m_file, "data");
        if (!data || (data->declaredSize != 0 && data->declaredSize != 0xFFFFFFFFu))
            return std::nullopt;
        if (data->declaredSize == 0)
            patchSize(data->headerAt + 4, m_file.size() - data->headerAt - 8);
        return data->declaredSize;
    }

    static SF_VIRTUAL_IO io()
    {
        SF_VIRTUAL_IO io{};
        io.get_filelen = [](void *self) -> sf_count_t { return file(self).size(); };
        io.seek = [](sf_count_t offset, int whence, void *self) -> sf_count_t {
            QFile &f = file(self);
            // QFile seeks are absolute, so SEEK_CUR and SEEK_END become an offset from the start.
            // The position reached is returned whether or not the seek succeeded.
            const qint64 base = whence == SEEK_CUR ? f.pos() : whence == SEEK_END ? f.size() : 0;
            f.seek(base + offset);
            return f.pos();
        };
        io.read = [](void *out, sf_count_t count, void *self) -> sf_count_t {
            return static_cast<PatchedFile *>(self)->read(static_cast<char *>(out), count);
        };
        io.write = [](const void *, sf_count_t, void *) -> sf_count_t { return 0; };
        io.tell = [](void *self) -> sf_count_t { return file(self).pos(); };
        return io;
    }

private:
    static QFile &file(void *self) { return static_cast<PatchedFile *>(self)->m_file; }

    void patchSize(qint64 at, qint64 size)
    {
        // Capped at 0xFFFFFFFE and made even by clearing the low bit, so 1001 bytes after the
        // header are declared as 1000. The bytes are stored low byte first, as the header holds
        // them.
        const quint32 value = static_cast<quint32>(std::min<qint64>(size, 0xFFFFFFFEll) & ~1ll);
        m_patchAt = at;
        for (int i = 0; i < 4; i++)
            m_patch[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    }

    sf_count_t read(char *out, sf_count_t count)
    {
        const qint64 from = m_file.pos();
        const qint64 got = m_file.read(out, count);
        // Each patched byte that falls inside this read is overwritten, so a read that starts or
        // ends inside the size word still sees its patched part. For example, with the patch at 40
        // and a read from 38, out[2] to out[5] are replaced.
        for (qint64 i = 0; i < 4 && m_patchAt >= 0; i++) {
            const qint64 at = m_patchAt + i - from;
            if (at >= 0 && at < got)
                out[at] = m_patch[static_cast<size_t>(i)];
        }
        // A failed QFile read (-1) is reported to libsndfile as 0 bytes.
        return got < 0 ? 0 : got;
    }

    QFile m_file;
    qint64 m_patchAt = -1;
    std::array<char, 4> m_patch{};
};

// The start time and centre frequency of an "auxi" chunk: two Windows SYSTEMTIMEs (start and
// stop, taken as UTC), then the centre frequency in hertz as a 32-bit value.
void readAuxiChunk(SNDFILE *file, RecordingInfo *info)
{
    SF_CHUNK_INFO chunk{};
    std::strcpy(chunk.id, "auxi");
    chunk.id_size = 4;
    SF_CHUNK_ITERATOR *iterator = sf_get_chunk_iterator(file, &chunk);
    // A missing chunk, or one under 36 bytes, leaves the start time and frequency unset.
    if (!iterator || sf_get_chunk_size(iterator, &chunk) != SF_ERR_NO_ERROR || chunk.datalen < 36)
        return;
    // Only the first 36 bytes are read: the size is the header's word, up to 4 GiB whatever the
    // file holds.
    std::array<char, 36> body{};
    chunk.datalen = body.size();
    chunk.data = body.data();
    if (sf_get_chunk_data(iterator, &chunk) != SF_ERR_NO_ERROR)
        return;
    const auto word = [&body](int index) { return int(riffLe16(body.data() + 2 * index)); };
    // SYSTEMTIME words are year, month, day of week, day, hour, minute, second and milliseconds;
    // the day of week (word 2) is skipped.
    const QDateTime start(QDate(word(0), word(1), word(3)),
                          QTime(word(4), word(5), word(6), word(7)), Qt::UTC);
    if (start.isValid()) {
        info->start = start;
        info->startSource = QStringLiteral("the auxi chunk");
    }
    // Bytes 32 to 35, after the two 16-byte SYSTEMTIMEs; a zero is taken as no frequency.
    const quint32 frequency = riffLe32(body.data() + 32);
    if (frequency > 0) {
        info->centreFrequencyHz = frequency;
        info->frequencySource = QStringLiteral("the auxi chunk");
    }
}

QString majorFormatName(int format)
{
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
        return QStringLiteral("sound file");
    return QString::fromLatin1(info.name).section(QLatin1Char(' '), 0, 0);
}

bool isIqContainer(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 ||
           major == SF_FORMAT_W64;
}

class SndfileReader : public SampleReader
{
public:
    SndfileReader(std::unique_ptr<PatchedFile> file, SNDFILE *sndfile, int channels, bool complex)
        : m_file(std::move(file)), m_sndfile(sndfile), m_channels(channels), m_complex(complex)
    {
    }
    ~SndfileReader() override { sf_close(m_sndfile); }

    SndfileReader(const SndfileReader &) = delete;
    SndfileReader &operator=(const SndfileReader &) = delete;

    qint64 read(float *out, qint64 frames) override
    {
        if (m_complex)
            return sf_readf_float(m_sndfile, out, frames);
        // Sound frames are read interleaved into a scratch buffer of frames × channels values, and
        // each frame is averaged over its channels. For example, a stereo frame of 0.5 and -0.1
        // gives 0.2.
        m_frames.resize(static_cast<size_t>(frames * m_channels));
        const sf_count_t got = sf_readf_float(m_sndfile, m_frames.data(), frames);
        for (sf_count_t i = 0; i < got; i++) {
            float sum = 0;
            for (int c = 0; c < m_channels; c++)
                sum += m_frames[static_cast<size_t>(i * m_channels + c)];
            out[i] = sum / static_cast<float>(m_channels);
        }
        return got;
    }

private:
    std::unique_ptr<PatchedFile> m_file;
    SNDFILE *m_sndfile;
    int m_channels;
    bool m_complex;
    std::vector<float> m_frames;
};

} // namespace

OpenedRecording openSndfileRecording(const QString &path, QString *error)
{
    auto file = std::make_unique<PatchedFile>(path);
    if (!file->open()) {
        *error = file->errorString();
        return {};
    }
    const std::optional<quint32> unclosedSize = file->unclosedDataSize();
    SF_VIRTUAL_IO io = PatchedFile::io();
    // The search for an unclosed size moved the file position, so it is set back to 0 before
    // libsndfile reads.
    io.seek(0, SEEK_SET, file.get());
    SF_INFO sfInfo{};
    SNDFILE *sndfile = sf_open_virtual(&io, SFM_READ, &sfInfo, file.get());
    if (!sndfile) {
        *error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return {};
    }
    OpenedRecording opened;
    RecordingInfo &info = opened.info;
    // Two channels mean I/Q only in the WAV family; a 2-channel FLAC or Ogg file is sound.
    info.complex = isIqContainer(sfInfo.format) && sfInfo.channels == 2;
    info.sampleRate = sfInfo.samplerate;
    info.frames = sfInfo.frames;
    info.layout = QStringLiteral("%1, %2 channel(s)")
                      .arg(majorFormatName(sfInfo.format))
                      .arg(sfInfo.channels);
    if (unclosedSize)
        info.warnings << QStringLiteral("the data size is %1 (the recording was not closed): "
                                        "reading to the end of the file")
                             .arg(*unclosedSize == 0 ? QStringLiteral("0")
                                                     : QStringLiteral("0xFFFFFFFF"));
    readAuxiChunk(sndfile, &info);
    opened.reader =
        std::make_unique<SndfileReader>(std::move(file), sndfile, sfInfo.channels, info.complex);
    return opened;
}
