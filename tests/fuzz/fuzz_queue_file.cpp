// Fuzz entry for upload queue files as an earlier run (or a crash, or a person) left them: read,
// written back and read again. Whatever is read is well formed, and a file the client wrote
// reads back whole.

#include "fuzzinput.h"
#include "uploadqueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    const QString path = fuzzPath(QStringLiteral("earlier_upload_queue.txt"));
    const QString rewritten = fuzzPath(QStringLiteral("own_upload_queue.txt"));
    if (!fuzzWriteFile(path, FuzzInput(data, size).rest()))
        fuzzPropertyBroken("cannot write the scratch file");
    UploadQueue queue;
    int malformed = 0;
    queue.loadFromFile(path, &malformed);
    for (int i = 0; i < queue.size(); ++i) {
        if (!UploadQueue::isWellFormed(queue.at(i)))
            fuzzPropertyBroken("a malformed entry was read");
    }
    if (!queue.saveToFile(rewritten))
        fuzzPropertyBroken("cannot rewrite the queue");
    UploadQueue again;
    int malformedAgain = 0;
    if (!again.loadFromFile(rewritten, &malformedAgain) || malformedAgain != 0 ||
        again.size() != queue.size())
        fuzzPropertyBroken("a rewritten queue does not read back whole");
    queue.toJson(20);
    return 0;
}
