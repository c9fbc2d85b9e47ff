// Fuzz entry for the repeat-accumulate frame decoder: the input is the received frame, of any
// length. Its warnings are silenced; only crashes and sanitizer reports count.

#include "ra_decode_frame.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QtMessageHandler previous = qInstallMessageHandler(dropMessage);
    static_cast<void>(previous);
    ra_decode_frame(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    return 0;
}
