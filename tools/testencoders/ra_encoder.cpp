/*
 * Encodes a packet as a repeat-accumulate frame. The packet is read as k little-endian 16-bit
 * words. For each section, ra_lfsr yields word indices whose words are XORed into an accumulator,
 * and the accumulator is output after every group of g words. ra_config receives k before the
 * section loop that reads ra_group_size and the LFSR.
 */
#include "ra_encoder.h"

#include "ra_config.h"
#include "ra_lfsr.h"

namespace {

void appendWord(std::vector<uint8_t> &frame, unsigned word)
{
    frame.push_back(static_cast<uint8_t>(word & 0xFF));
    frame.push_back(static_cast<uint8_t>(word >> 8));
}

} // namespace

std::vector<uint8_t> ra_encode_frame(const std::vector<uint8_t> &data)
{
    const int k = static_cast<int>(data.size() / 2);
    ra_config(static_cast<uint16_t>(k));
    std::vector<unsigned> words(k);
    for (int i = 0; i < k; i++)
        words[i] = data[2 * i] | static_cast<unsigned>(data[2 * i + 1]) << 8;

    std::vector<uint8_t> frame;
    for (int s = 0; s < RA_SECTIONS; s++) {
        const int g = ra_group_size(s);
        ra_lfsr_init(s);
        unsigned accumulator = 0, beforeRotation = 0;
        // After each word the accumulator is rotated right by one bit within 16 bits, and an
        // output word is the value before that rotation. For example, with k = 10 and g = 4, words
        // are emitted after t = 3 and t = 7. The unfinished group then adds the pre-rotation value
        // after t = 9.
        for (int t = 0; t < k; t++) {
            accumulator ^= words[ra_lfsr_next()];
            if ((t + 1) % g == 0)
                appendWord(frame, accumulator);
            beforeRotation = accumulator;
            accumulator = (accumulator >> 1 | accumulator << 15) & 0xFFFF;
        }
        if (k % g != 0)
            appendWord(frame, beforeRotation);
    }
    return frame;
}
