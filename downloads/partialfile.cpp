#include "partialfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace PartialFile {

const QByteArray placeholder = QByteArrayLiteral("[FRAGMENT_MISSING]");

namespace {

const QByteArray missingLinePrefix = QByteArrayLiteral("Missing fragment indices: ");
const QByteArray hexPrefix = QByteArrayLiteral("hex:");

bool isHex(const QByteArray &text)
{
    if (text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The fragment lines before the missing-indices line; nothing when that line does not follow
// exactly `count` of them.
std::optional<QList<QByteArray>> readFragmentLines(QFile &file, int count)
{
    QList<QByteArray> lines;
    while (!file.atEnd()) {
        const QByteArray line = withoutLineEnd(file.readLine());
        if (line.startsWith(missingLinePrefix))
            return lines.size() == count ? std::optional(lines) : std::nullopt;
        if (lines.size() == count)
            return std::nullopt;
        lines << line;
    }
    return std::nullopt;
}

} // namespace

QStringList missingIndices(const Fragments &fragments)
{
    QStringList missing;
    for (size_t i = 0; i < fragments.size(); ++i) {
        if (!fragments[i])
            missing << QString::number(i);
    }
    return missing;
}

bool write(const QString &path, const Fragments &fragments)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Could not open file" << path << "for writing, discarding data";
        return false;
    }
    for (const std::optional<QByteArray> &fragment : fragments) {
        file.write(fragment ? hexPrefix + fragment->toHex() : placeholder);
        file.write("\n", 1);
    }
    file.write(missingLinePrefix + missingIndices(fragments).join(QStringLiteral(", ")).toLatin1() +
               '\n');
    if (!file.commit()) {
        qWarning().noquote() << "Could not write file" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

void fillMissing(const QString &path, Fragments &fragments)
{
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Could not open file" << path
                             << "for reading, will not load partial data! It will also be "
                                "overwritten if the write is successful!";
        return;
    }
    const std::optional<QList<QByteArray>> lines =
        readFragmentLines(file, static_cast<int>(fragments.size()));
    if (!lines) {
        qWarning().noquote() << "The partial file" << path << "was not written for"
                             << fragments.size()
                             << "fragments, will not load it! It will be overwritten";
        return;
    }
    for (int i = 0; i < lines->size(); ++i) {
        const QByteArray &line = lines->at(i);
        if (fragments[i] || line == placeholder)
            continue;
        if (!line.startsWith(hexPrefix)) {
            fragments[i] = line;
        } else if (isHex(line.mid(hexPrefix.size()))) {
            fragments[i] = QByteArray::fromHex(line.mid(hexPrefix.size()));
        } else {
            qWarning().noquote() << "Line" << i + 1 << "of the partial file" << path
                                 << "is not hexadecimal, fragment" << i << "stays missing";
        }
    }
}

} // namespace PartialFile
