#!/usr/bin/python3
"""Writes known-answer frames of the two AO-40 formats (long, short) to standard output.

The frames are built from the formats' definitions with Debian's libfec (package libfec-dev) as
the reference for the codes, without any of the decoder's or the test encoder's code:

- Reed-Solomon parity: libfec's encode_rs_8, the CCSDS (255,223) code in conventional basis,
  shortened by 95 leading zeros (pad 95);
- convolutional code: the generators V27POLYB then V27POLYA (inverted) read from libfec's fec.h,
  the CCSDS/NASA-GSFC order, with libfec's parity table Partab;
- scrambler and interleavers: written here from their definitions.

Every frame is then decoded with libfec's own Viterbi decoder (set to the same polynomials) and
decode_rs_8, and must give the data and error counts written, so the two halves check each other.

Channel errors are of two kinds whose effect is known exactly: bytes of a Reed-Solomon codeword
altered before the convolutional stage (the channel bits then differ from the sent frame's over
that stretch, and an optimum Viterbi decoder returns the altered bytes), and single channel bits
inverted far apart from those stretches and from each other, which the Viterbi decoder corrects.

Re-create the files with
    /usr/bin/python3 tools/fecvectors/ao40_reference_frames.py long \
        > tests/decoding/ao40/data/ao40_long_reference_frames.txt
    /usr/bin/python3 tools/fecvectors/ao40_reference_frames.py short \
        > tests/decoding/ao40/data/ao40_short_reference_frames.txt
"""
import ctypes
import re
import sys

import vectorfile

FEC_HEADER = '/usr/include/fec.h'
FEC_LIBRARY = 'libfec.so.0'

RS_DATA = 128
RS_PARITY = 32
RS_PAD = 223 - RS_DATA
TAIL_BITS = 6
SCRAMBLER_START = bytes.fromhex('FF480EC09A0D70BC8E2C93ADA7B746CE')
# Inverted channel bits are kept this many code symbols away from altered stretches and each other.
ISOLATION = 120


def header_define(name):
    with open(FEC_HEADER, encoding='ascii') as header:
        match = re.search(r'^#define\s+%s\s+(0x[0-9a-fA-F]+)\s*$' % name, header.read(), re.M)
    return int(match.group(1), 16)


class LibFec:
    def __init__(self):
        lib = ctypes.CDLL(FEC_LIBRARY)
        uchar_p = ctypes.POINTER(ctypes.c_ubyte)
        lib.encode_rs_8.argtypes = [uchar_p, uchar_p, ctypes.c_int]
        lib.encode_rs_8.restype = None
        lib.decode_rs_8.argtypes = [uchar_p, ctypes.POINTER(ctypes.c_int), ctypes.c_int,
                                    ctypes.c_int]
        lib.decode_rs_8.restype = ctypes.c_int
        lib.create_viterbi27.argtypes = [ctypes.c_int]
        lib.create_viterbi27.restype = ctypes.c_void_p
        lib.set_viterbi27_polynomial.argtypes = [ctypes.POINTER(ctypes.c_int)]
        lib.set_viterbi27_polynomial.restype = None
        lib.init_viterbi27.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.update_viterbi27_blk.argtypes = [ctypes.c_void_p, uchar_p, ctypes.c_int]
        lib.chainback_viterbi27.argtypes = [ctypes.c_void_p, uchar_p, ctypes.c_uint,
                                            ctypes.c_uint]
        lib.delete_viterbi27.argtypes = [ctypes.c_void_p]
        lib.delete_viterbi27.restype = None
        lib.partab_init.restype = None
        lib.partab_init()
        self.lib = lib
        self.partab = bytes((ctypes.c_ubyte * 256).in_dll(lib, 'Partab'))
        # CCSDS/NASA-GSFC order: V27POLYB first, then V27POLYA inverted.
        self.polys = (header_define('V27POLYB'), header_define('V27POLYA'))

    def parity(self, value):
        # fec.h's parity(): fold to one byte, then look it up.
        value ^= value >> 16
        value ^= value >> 8
        return self.partab[value & 0xFF]

    def rs_codeword(self, data):
        assert len(data) == RS_DATA
        buffer = (ctypes.c_ubyte * RS_DATA).from_buffer_copy(data)
        parity = (ctypes.c_ubyte * RS_PARITY)()
        self.lib.encode_rs_8(buffer, parity, RS_PAD)
        return bytes(data) + bytes(parity)

    def rs_decode(self, codeword):
        """(error count or -1, the codeword as libfec leaves it)"""
        buffer = (ctypes.c_ubyte * len(codeword)).from_buffer_copy(codeword)
        count = self.lib.decode_rs_8(buffer, None, 0, RS_PAD)
        return max(count, -1), bytes(buffer)  # any negative count means uncorrectable

    def convolve(self, data):
        """Two symbols (0 or 1) per bit of data, most significant bit first, and per tail bit."""
        bits = [(byte >> (7 - i)) & 1 for byte in data for i in range(8)] + [0] * TAIL_BITS
        register, symbols = 0, []
        for bit in bits:
            register = ((register << 1) | bit) & 0x7F
            symbols.append(self.parity(register & self.polys[0]))
            symbols.append(1 ^ self.parity(register & self.polys[1]))
        return symbols

    def viterbi(self, symbols, data_bytes):
        """libfec's decoder from state 0 to state 0 over hard symbols (0 or 1)."""
        polys = (ctypes.c_int * 2)(self.polys[0], -self.polys[1])
        self.lib.set_viterbi27_polynomial(polys)
        bits = 8 * data_bytes
        decoder = self.lib.create_viterbi27(bits)
        self.lib.init_viterbi27(decoder, 0)
        soft = (ctypes.c_ubyte * len(symbols))(*(255 * s for s in symbols))
        self.lib.update_viterbi27_blk(decoder, soft, bits + TAIL_BITS)
        out = (ctypes.c_ubyte * data_bytes)()
        self.lib.chainback_viterbi27(decoder, out, bits, 0)
        self.lib.delete_viterbi27(decoder)
        return bytes(out)


def scrambling_sequence(length):
    bits = [1] * 8
    while len(bits) < 8 * length:
        n = len(bits) - 8
        bits.append(bits[n + 7] ^ bits[n + 5] ^ bits[n + 3] ^ bits[n])
    sequence = bytes(sum(bits[8 * i + j] << (7 - j) for j in range(8)) for i in range(length))
    assert sequence.startswith(SCRAMBLER_START)
    return sequence


def pack_bits(bits):
    assert len(bits) % 8 == 0
    return bytes(sum(bits[i + j] << (7 - j) for j in range(8)) for i in range(0, len(bits), 8))


class Ao40Format:
    """A frame format: its sizes and where its interleaver puts each synchronisation and code
    symbol among the channel bits. Data bytes and scrambled bytes alternate between the
    codewords."""

    def __init__(self, name, data_bytes, codewords, sync_symbols, channel_bits, sync_position,
                 code_position):
        self.name = name
        self.data_bytes = data_bytes
        self.codewords = codewords
        self.sync_symbols = sync_symbols
        self.channel_bits = channel_bits
        self.sync_position = sync_position
        self.code_position = code_position

    def split(self, data):
        return [data[c::self.codewords] for c in range(self.codewords)]

    def join(self, codewords, length):
        return bytes(codewords[i % self.codewords][i // self.codewords] for i in range(length))

    def scrambled_position(self, codeword, position):
        return self.codewords * position + codeword

    def interleave(self, sync, code):
        """Channel bits; those that carry nothing stay 0."""
        channel = [0] * self.channel_bits
        for r, symbol in enumerate(sync):
            channel[self.sync_position(r)] = symbol
        for i, symbol in enumerate(code):
            channel[self.code_position(i)] = symbol
        return channel

    def deinterleave(self, channel, count):
        return [channel[self.code_position(i)] for i in range(count)]


def short_position(i):
    """Position i of the 52 x 51 interleaver, filled column by column, sent row by row."""
    return 51 * (i % 52) + i // 52


# Long: 65 x 80 sent row by row, column 0 the synchronisation vector, the code symbols filling
# columns 1..79 column by column. Short: 80 synchronisation symbols, then the code symbols.
FORMATS = {
    'long': Ao40Format('long', 256, 2, 65, 5200, sync_position=lambda r: 80 * r,
                       code_position=lambda i: 80 * (i % 65) + 1 + i // 65),
    'short': Ao40Format('short', 128, 1, 80, 2664, sync_position=short_position,
                        code_position=lambda i: short_position(80 + i)),
}


class Frame:
    """One known answer: what is sent, what is injected, what must come out."""

    def __init__(self, fec, form, label, data, sync, altered=(), isolated_flips=0):
        self.form = form
        self.label = label
        sequence = scrambling_sequence(160 * form.codewords)
        sent = [fec.rs_codeword(part) for part in form.split(data)]
        received = [bytearray(codeword) for codeword in sent]
        values = vectorfile.stream_ints(label + ' values', 255)
        for codeword, position in altered:
            received[codeword][position] ^= 1 + next(values)
        scrambled = bytes(a ^ b for a, b in zip(form.join(received, len(sequence)), sequence))
        code = fec.convolve(scrambled)
        channel = form.interleave(sync, code)
        for i in self.isolated_positions(form, altered, isolated_flips, len(code)):
            channel[form.code_position(i)] ^= 1
        clean = form.interleave(sync, fec.convolve(
            bytes(a ^ b for a, b in zip(form.join(sent, len(sequence)), sequence))))
        self.inverted_bits = sum(a != b for a, b in zip(clean, channel))
        self.channel = pack_bits(channel)

        self.errors = []
        out = []
        for codeword in range(form.codewords):
            wrong = sum(1 for c, _ in altered if c == codeword)
            self.errors.append(wrong if wrong <= RS_PARITY // 2 else -1)
            out.append(bytes(sent[codeword] if wrong <= RS_PARITY // 2 else received[codeword]))
        self.data = form.join(out, form.data_bytes)
        self.check_with_libfec(fec, sequence, len(code))

    def isolated_positions(self, form, altered, count, code_symbols):
        taken = []
        for codeword, position in altered:
            first = 16 * form.scrambled_position(codeword, position)
            taken.extend(range(first, first + 16 + 2 * TAIL_BITS))
        flips = []
        candidates = vectorfile.stream_ints(self.label + ' flips', code_symbols)
        for _ in range(100 * code_symbols):
            if len(flips) == count:
                return flips
            i = next(candidates)
            if all(abs(i - t) >= ISOLATION for t in taken + flips):
                flips.append(i)
        raise ValueError('no room for %d isolated inverted bits: %s' % (count, self.label))

    def check_with_libfec(self, fec, sequence, code_symbols):
        bits = [(byte >> (7 - j)) & 1 for byte in self.channel for j in range(8)]
        decoded = fec.viterbi(self.form.deinterleave(bits, code_symbols), len(sequence))
        descrambled = bytes(a ^ b for a, b in zip(decoded, sequence))
        results = [fec.rs_decode(codeword) for codeword in self.form.split(descrambled)]
        assert [count for count, _ in results] == self.errors, (self.label, results)
        corrected = [codeword for _, codeword in results]
        assert self.form.join(corrected, self.form.data_bytes) == self.data, self.label

    def write(self, out):
        name = '%s: %s' % (self.form.name, self.label)
        if self.inverted_bits:
            name += ' (%d channel bits differ from the sent frame)' % self.inverted_bits
        vectorfile.write_frame(out, name, [
            ('errors', ' '.join(str(count) for count in self.errors)),
            ('data', self.data),
            ('channel', self.channel),
        ])


def altered_bytes(label, counts):
    """Distinct (codeword, position) pairs: counts[c] positions of codeword c."""
    pairs = []
    for codeword, count in enumerate(counts):
        positions = []
        for position in vectorfile.stream_ints('%s codeword %d' % (label, codeword), 160):
            if len(positions) == count:
                break
            if position not in positions:
                positions.append(position)
        pairs.extend((codeword, position) for position in positions)
    return pairs


def frames(fec, form):
    def random_sync(label):
        return [b & 1 for b in vectorfile.stream_bytes(label + ' sync', form.sync_symbols)]

    def random_data(label):
        return vectorfile.stream_bytes(label, form.data_bytes)

    size = form.data_bytes
    label = 'data bytes 0, 1, 2, ..., sync symbols all 0'
    yield Frame(fec, form, label, bytes(range(size)), [0] * form.sync_symbols)
    label = 'random data, random sync symbols'
    yield Frame(fec, form, label, random_data(label), random_sync(label))
    label = 'data bytes all FF, sync symbols all 1'
    yield Frame(fec, form, label, b'\xff' * size, [1] * form.sync_symbols)
    # Bytes altered per codeword, and isolated inverted bits (as many as there is room for).
    if form.codewords == 2:
        error_cases = [((5, 16), 6), ((17, 3), 4)]
    else:
        error_cases = [((16,), 6), ((17,), 2)]
    for counts, flips in error_cases:
        label = 'random data, %s bytes altered, %d isolated channel bits inverted' % (
            ' and '.join('%d of codeword %s' % (n, 'AB'[c]) for c, n in enumerate(counts))
            if form.codewords == 2 else str(counts[0]), flips)
        yield Frame(fec, form, label, random_data(label), random_sync(label),
                    altered_bytes(label, counts), isolated_flips=flips)


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in FORMATS:
        sys.exit('usage: ao40_reference_frames.py long|short')
    form = FORMATS[sys.argv[1]]
    fec = LibFec()
    out = sys.stdout
    vectorfile.write_header(out, [
        'Known-answer frames of the %s AO-40 format: %d channel bits, most significant bit'
        % (form.name, form.channel_bits),
        'of each byte first, carrying %d data bytes.' % form.data_bytes,
        'Built by tools/fecvectors/ao40_reference_frames.py with Debian libfec 1.0 as the',
        'reference: Reed-Solomon parity from encode_rs_8 (CCSDS (255,223), conventional basis,',
        'pad 95), convolutional symbols from fec.h\'s V27POLYB then inverted V27POLYA with its',
        'Partab, the CCSDS scrambling sequence and the interleaver from their definitions. Each',
        'frame decodes with libfec\'s Viterbi decoder and decode_rs_8 to the data and error',
        'counts below (errors: per codeword the byte errors corrected, -1 uncorrectable; the',
        'data of an uncorrectable codeword are its bytes as received). Altered bytes change a',
        'codeword before the convolutional stage; isolated inverted channel bits lie at least',
        '%d code symbols apart. Data, sync symbols and error positions: SHAKE-256 and' % ISOLATION,
        'SHA-256 of the frame label.',
    ])
    for frame in frames(fec, form):
        frame.write(out)


if __name__ == '__main__':
    main()
