/*
 * Checks whether a WAV file has the one layout the sound card path takes, 16-bit PCM mono at 44100
 * Hz, and says what is wrong when it does not. soundCardWavProblem walks every chunk and keeps the
 * first "fmt " and data chunks. It then checks the format body, then that the data chunk is
 * present and whole. The first problem found is returned; an empty text means the file fits.
 */
#include "soundcardwav.h"

#include "riffchunks.h"

#include <QFile>

namespace {

constexpr quint16 formatPcm = 1;
constexpr quint16 formatFloat = 3;
constexpr quint16 formatExtensible = 0xFFFE;
constexpr quint32 soundCardRate = 44100;

// What is wrong with a "fmt " chunk's body for the sound card's layout; empty when nothing is.
QString formatProblem(const QByteArray &fmt)
{
    if (fmt.size() < 16)
        return QStringLiteral("the \"fmt \" chunk is too short");
    const char *body = fmt.constData();
    quint16 format = riffLe16(body);
    const quint16 channels = riffLe16(body + 2);
    const quint32 rate = riffLe32(body + 4);
    const quint16 bits = riffLe16(body + 14);
    // The extensible header names the real format in the first two bytes of its sub-format.
    if (format == formatExtensible && fmt.size() >= 26)
        format = riffLe16(body + 24);
    QString found;
    // The checks run in a fixed order, format first, so only the first mismatch is reported: a
    // 24-bit stereo file is reported for its 24-bit samples.
    if (format == formatFloat)
        found = QStringLiteral("floating-point samples");
    else if (format != formatPcm)
        found = QStringLiteral("format code %1").arg(format);
    else if (bits != 16)
        found = QStringLiteral("%1-bit samples").arg(bits);
    else if (channels != 1)
        found = QStringLiteral("%1 channels").arg(channels);
    else if (rate != soundCardRate)
        found = QStringLiteral("a sample rate of %1 Hz").arg(rate);
    if (found.isEmpty())
        return {};
    return QStringLiteral("needs 16-bit PCM, one channel, 44100 Hz; this file has %1").arg(found);
}

} // namespace

QString soundCardWavProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    std::optional<RiffChunk> fmt, data;
    const bool riff = walkRiffChunks(file, [&](const RiffChunk &chunk) {
        if (chunk.is("fmt ") && !fmt)
            fmt = chunk;
        else if (chunk.is("data") && !data)
            data = chunk;
        return true;
    });
    if (!riff)
        return QStringLiteral("not a RIFF/WAVE file");
    if (!fmt)
        return QStringLiteral("no \"fmt \" chunk");
    file.seek(fmt->headerAt + 8);
    // At most 40 bytes of the body are read, enough for the extensible fields up to offset 26.
    const QString problem = formatProblem(file.read(std::min<qint64>(fmt->presentSize, 40)));
    if (!problem.isEmpty())
        return problem;
    if (!data)
        return QStringLiteral("no \"data\" chunk");
    // A declared size beyond what the file holds means the file was truncated after its header was
    // written.
    if (data->presentSize < data->declaredSize)
        return QStringLiteral("the \"data\" chunk is cut short: %1 of %2 bytes present")
            .arg(data->presentSize)
            .arg(data->declaredSize);
    return {};
}
