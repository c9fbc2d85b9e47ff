// Fuzz entry for what the TARNRADIO receiver sends on its serial port: the bytes, cut into reads,
// through the line splitter with its 64 KiB cap, then each line as the receiver's controller
// reads it (a reply, or a packet with its signal strength).

#include "fuzzinput.h"
#include "seriallinesplitter.h"
#include "tarnradio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    FuzzInput input(data, size);
    SerialLineSplitter splitter;
    const QString port = QStringLiteral("/dev/ttyFUZZ");
    while (!input.atEnd()) {
        const QStringList lines = splitter.append(input.chunk(4096), port);
        for (const QString &line : lines) {
            if (line.size() > SerialLineSplitter::maxLineBytes)
                fuzzPropertyBroken("a line longer than the cap");
            QString packetHex;
            int rssi = 0;
            if (TARNRadio::packetOfLine(line, &packetHex, &rssi) && packetHex.size() >= line.size())
                fuzzPropertyBroken("a packet as long as its line");
        }
    }
    return 0;
}
