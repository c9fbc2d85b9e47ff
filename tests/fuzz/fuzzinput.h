#pragma once
// What the fuzz entries share: the input read piece by piece, and a process set up once as the
// program is (an application object, log messages dropped, a scratch folder, in memory where
// there is one, as the working folder) so that the code under test runs as it does there, only
// without the noise.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data)), m_size(size)
    {
    }

    bool atEnd() const { return m_at >= m_size; }
    // The next byte, 0 past the end.
    uint8_t byte() { return atEnd() ? 0 : static_cast<uint8_t>(m_data[m_at++]); }
    // Up to count of the next bytes.
    QByteArray bytes(size_t count);
    // The next piece of a read of 1 .. maxChunk bytes, its length taken from the input; a stream
    // cut into reads as a socket or serial port may cut it.
    QByteArray chunk(size_t maxChunk);
    QByteArray rest() { return bytes(m_size); }

private:
    const char *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Once per process: the application object, messages dropped, and the working folder changed
// to a scratch folder that is removed at exit.
void fuzzSetUp();
// A path in the scratch folder.
QString fuzzPath(const QString &name);
bool fuzzWriteFile(const QString &path, const QByteArray &bytes);
// Stops the process as a crash does, so that the fuzzer keeps the input: a property every input
// must keep does not hold.
[[noreturn]] void fuzzPropertyBroken(const char *what);
