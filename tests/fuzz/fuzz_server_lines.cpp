// Fuzz entry for what a ground-station server sends: the bytes, cut into reads as a socket may
// cut them, through the line buffer with its 16 KiB cap, then each line through the protocol
// (notices, relayed packets with their signal strength).

#include "fuzzinput.h"
#include "serverlinebuffer.h"
#include "serverprotocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    FuzzInput input(data, size);
    ServerLineBuffer buffer;
    while (!input.atEnd()) {
        const QStringList lines = buffer.append(input.chunk(4096));
        for (const QString &line : lines) {
            if (ServerProtocol::isNotice(line))
                continue;
            const ServerProtocol::RelayedPacket packet = ServerProtocol::parseRelayedLine(line);
            if (packet.packetHex.size() > line.size())
                fuzzPropertyBroken("a relayed packet longer than its line");
        }
        if (buffer.pending().size() > ServerLineBuffer::maxPendingBytes)
            fuzzPropertyBroken("the pending line grew past its cap");
    }
    return 0;
}
