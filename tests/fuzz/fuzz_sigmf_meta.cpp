// Fuzz entry for SigMF metadata: the input is NAME.sigmf-meta beside 4 KiB of samples, opened and
// replayed for a second as `tarngnd-cli demod NAME.sigmf-meta` would.

#include "recordingreplay.h"
#include "sigmfmeta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    static const bool samplesWritten =
        fuzzWriteFile(fuzzPath(QStringLiteral("pass.sigmf-data")), QByteArray(4096, '\x7f'));
    if (!samplesWritten)
        fuzzPropertyBroken("cannot write the scratch file");
    const QByteArray json = FuzzInput(data, size).rest();
    SigmfMeta meta;
    QString error;
    parseSigmfMeta(json, &meta, &error);
    const QString path = fuzzPath(QStringLiteral("pass.sigmf-meta"));
    if (!fuzzWriteFile(path, json))
        fuzzPropertyBroken("cannot write the scratch file");
    replaySecond(path);
    return 0;
}
