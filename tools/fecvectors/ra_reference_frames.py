#!/usr/bin/python3
"""Writes known-answer frames of the repeat-accumulate code to standard output.

The frames are encoded here from the code's definition alone, without any of the decoder's or the
test encoder's code: the permutation LFSRs with their mask table, the four accumulators and the
byte order on the air. The decoder's tests read the output from
tests/decoding/racoder/data/ra_reference_frames.txt; re-create it with

    /usr/bin/python3 tools/fecvectors/ra_reference_frames.py \
        > tests/decoding/racoder/data/ra_reference_frames.txt

Standard library only. Data and error positions come from SHAKE-256 of a fixed label, so every
run writes the same bytes.
"""
import sys

import vectorfile

# Feedback masks of the four sections' (h + 1)-bit Galois LFSRs, by h.
LFSR_MASKS = {
    4: (18, 23, 27, 30),
    5: (33, 45, 48, 57),
    6: (65, 83, 105, 123),
    7: (142, 175, 195, 231),
    8: (264, 315, 360, 476),
    9: (516, 739, 873, 938),
    10: (1045, 1215, 1363, 1579),
    11: (2110, 2361, 2805, 3440),
    12: (4115, 4253, 4477, 4721),
}
SECTIONS = 4
WORD_BITS = 16


def lfsr_high_bit(k):
    return 4 if k < 32 else k.bit_length() - 1


def permutation(k, section):
    """The data indices section `section` reads, in order."""
    mask = LFSR_MASKS[lfsr_high_bit(k)][section]
    offset = k >> (section + 1)
    state = section + offset + 1
    indices = []
    for _ in range(k):
        state = (state >> 1) ^ (mask if state & 1 else 0)
        while state > k:
            state = (state >> 1) ^ (mask if state & 1 else 0)
        indices.append((state - 1 - offset) % k)
    return indices


def rotate_right(word):
    return (word >> 1) | ((word & 1) << (WORD_BITS - 1))


def rotate_left(word):
    return ((word << 1) & 0xFFFF) | (word >> (WORD_BITS - 1))


def encode_words(words):
    """Section 0 (k words) followed by sections 1..3 ((k + 2) // 3 words each)."""
    k = len(words)
    code = []
    for section in range(SECTIONS):
        group = 1 if section == 0 else 3
        accumulator = 0
        for t, index in enumerate(permutation(k, section)):
            accumulator ^= words[index]
            if (t + 1) % group == 0:
                code.append(accumulator)
            accumulator = rotate_right(accumulator)
        if k % group:
            code.append(rotate_left(accumulator))  # as it was before the last rotation
    return code


def words_of(data):
    return [data[2 * i] | data[2 * i + 1] << 8 for i in range(len(data) // 2)]


def bytes_of(words):
    return bytes(b for word in words for b in (word & 0xFF, word >> 8))


def check_definition():
    """The properties the definition promises, so that a slip in this file shows at once."""
    for high_bit, masks in LFSR_MASKS.items():
        for mask in masks:
            state, period = 1, 0
            while True:
                state = (state >> 1) ^ (mask if state & 1 else 0)
                period += 1
                if state == 1:
                    break
            assert period == 2 ** (high_bit + 1) - 1, (high_bit, mask)
    assert permutation(64, 0)[:8] == [29, 62, 6, 8, 25, 60, 18, 11]
    for k in (64, 128, 256, 512, 1024):
        for section in range(SECTIONS):
            assert sorted(permutation(k, section)) == list(range(k))


def flipped(frame, count, label):
    """The frame with `count` distinct bits inverted, chosen by the label."""
    bits = 8 * len(frame)
    positions = []
    for position in vectorfile.stream_ints(label, bits):
        if position not in positions:
            positions.append(position)
        if len(positions) == count:
            break
    damaged = bytearray(frame)
    for position in positions:
        damaged[position // 8] ^= 1 << (position % 8)
    return bytes(damaged)


def main():
    check_definition()
    out = sys.stdout
    vectorfile.write_header(out, [
        'Known-answer frames of the repeat-accumulate code (each word low byte first on the air).',
        'Encoded by tools/fecvectors/ra_reference_frames.py from the code definition alone:',
        'section permutations from the (h + 1)-bit LFSRs (offset k >> (s + 1), start s + offset + 1,',
        'states above k skipped), accumulators rotated right after each data word, one word per',
        'data word in section 0 and per three in sections 1..3, a last partial group emitted',
        'before its rotation. Data and error positions: SHAKE-256 of the frame label.',
        'A frame with channel errors must still decode to its data.',
    ])
    single_bit = bytearray(128)
    single_bit[0] = 1
    frames = [('128 data bytes, only bit 0 of word 0 set', bytes(single_bit), 0)]
    for size in (128, 256, 512, 1024, 2048):
        label = 'ra %d random' % size
        frames.append(('%d random data bytes' % size, vectorfile.stream_bytes(label, size), 0))
    for size, percent in ((128, 3), (256, 3)):
        label = 'ra %d random with %d%% channel errors' % (size, percent)
        frames.append((label[3:], vectorfile.stream_bytes(label, size), percent))
    for name, data, percent in frames:
        channel = bytes_of(encode_words(words_of(data)))
        errors = 8 * len(channel) * percent // 100
        if errors:
            name += ' (%d inverted bits)' % errors
            channel = flipped(channel, errors, name)
        vectorfile.write_frame(out, name, [('data', data), ('channel', channel)])


if __name__ == '__main__':
    main()
