// Fuzz entry for the ".partial" file of an interrupted download as a later pass finds it: the
// first byte sets the download's fragment count (1 to 256) and which fragments this pass has
// already received; the rest is the file. Received fragments are never overwritten, the count
// never changes, and what is written reads back the same for the same file entry.

#include "fuzzinput.h"
#include "partialfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    FuzzInput input(data, size);
    const int count = 1 + input.byte();
    const uint8_t receivedEvery = input.byte();
    PartialFile::Fragments fragments(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (receivedEvery != 0 && i % receivedEvery == 0)
            fragments[size_t(i)] = QByteArray::number(i) + QByteArray("\n\0\xff", 3);
    }
    const PartialFile::Fragments received = fragments;
    PartialFile::Entry entry;
    entry.name = QByteArrayLiteral("FILE");
    entry.fragmentCount = static_cast<uint16_t>(count);
    const QString path = fuzzPath(QStringLiteral("FILE.partial"));
    if (!fuzzWriteFile(path, input.rest()))
        fuzzPropertyBroken("cannot write the scratch file");
    PartialFile::fillMissing(path, entry, fragments);
    if (fragments.size() != received.size())
        fuzzPropertyBroken("the fragment count changed");
    for (size_t i = 0; i < fragments.size(); ++i) {
        if (received[i] && fragments[i] != received[i])
            fuzzPropertyBroken("a received fragment was overwritten");
    }
    const QString rewritten = fuzzPath(QStringLiteral("AGAIN.partial"));
    if (!PartialFile::write(rewritten, entry, fragments))
        fuzzPropertyBroken("cannot write the partial file");
    PartialFile::Fragments reread(fragments.size());
    PartialFile::fillMissing(rewritten, entry, reread);
    if (reread != fragments)
        fuzzPropertyBroken("a written partial file does not read back the same");
    return 0;
}
