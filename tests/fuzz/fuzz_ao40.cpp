// Fuzz entry for both AO-40 decoders: the input's bytes are soft symbols, cut or zero-filled to a
// frame, so every byte value and every length reaches the decoders.

#include "ao40.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> frameOf(const uint8_t *data, size_t size, int symbols)
{
    std::vector<uint8_t> frame(static_cast<size_t>(symbols), 0);
    std::copy(data, data + std::min(size, frame.size()), frame.begin());
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t decoded[AO40_DATA_BYTES];
    int8_t errors[AO40_CODEWORDS];
    ao40_decode(frameOf(data, size, AO40_SYMBOLS).data(), decoded, errors);
    ao40short_decode(frameOf(data, size, AO40SHORT_SYMBOLS).data(), decoded, errors);
    return 0;
}
