/*
 * Shared support for the fuzz entries: FuzzInput hands out the input's bytes in order, fuzzSetUp
 * makes one Qt application, silences its messages and enters a temporary scratch folder, fuzzPath
 * and fuzzWriteFile place files in that folder, and fuzzPropertyBroken aborts so the fuzzer keeps
 * the input.
 */
#include "fuzzinput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// In memory where the machine offers it: the files that must survive a crash are synced to the
// disk at every write, which on a disk would take most of the time.
QTemporaryDir &scratch()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/tarn-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/tarn-fuzz-XXXXXX"));
    return folder;
}

} // namespace

QByteArray FuzzInput::bytes(size_t count)
{
    // The inner min keeps the subtraction from wrapping should m_at pass m_size; at the end, take
    // is 0 and an empty array returns.
    const size_t take = std::min(count, m_size - std::min(m_at, m_size));
    const QByteArray piece(m_data + m_at, static_cast<int>(take));
    m_at += take;
    return piece;
}

QByteArray FuzzInput::chunk(size_t maxChunk)
{
    // Two bytes form a number reduced to 1..maxChunk; a number of 5000 with maxChunk 4096 asks for
    // 1 + 904 = 905 bytes.
    const size_t length = 1 + (size_t(byte()) << 8 | byte()) % maxChunk;
    return bytes(length);
}

void fuzzSetUp()
{
    // Entries call this on every input; the guard makes the set-up happen once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // QCoreApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const auto application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TARN fuzzing"));
    QCoreApplication::setApplicationName(QStringLiteral("fuzz"));
    qInstallMessageHandler(dropMessage);
    if (!scratch().isValid() || !QDir::setCurrent(scratch().path()))
        fuzzPropertyBroken("no scratch folder");
}

QString fuzzPath(const QString &name)
{
    return scratch().filePath(name);
}

bool fuzzWriteFile(const QString &path, const QByteArray &bytes)
{
    // Making the parent folder first lets names with subfolders be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void fuzzPropertyBroken(const char *what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}
