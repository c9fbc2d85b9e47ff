"""The text format of the known-answer frame files, and the reproducible bytes they are made of.

A file is comment lines ("# ...") followed by frames. A frame starts with "frame <name>"; then
come its fields, each a keyword line ("data", "channel", or "errors <counts>") followed, for
byte fields, by lines of upper-case hexadecimal, 32 bytes a line.
"""
import hashlib

HEX_BYTES_PER_LINE = 32


def stream_bytes(label, count):
    """count bytes of SHAKE-256 of the label: the same on every machine and Python version."""
    return hashlib.shake_256(label.encode('ascii')).digest(count)


def stream_ints(label, bound):
    """Endless numbers in 0..bound-1, four bytes of SHA-256 of the label and a counter each."""
    counter = 0
    while True:
        digest = hashlib.sha256(('%s/%d' % (label, counter)).encode('ascii')).digest()
        yield int.from_bytes(digest[:4], 'big') % bound
        counter += 1


def write_header(out, lines):
    for line in lines:
        out.write('# %s\n' % line)


def write_frame(out, name, fields):
    """fields: (keyword, bytes) pairs, or (keyword, text) for a one-line field."""
    out.write('\nframe %s\n' % name)
    for keyword, value in fields:
        if isinstance(value, str):
            out.write('%s %s\n' % (keyword, value))
            continue
        out.write('%s\n' % keyword)
        for start in range(0, len(value), HEX_BYTES_PER_LINE):
            out.write(value[start:start + HEX_BYTES_PER_LINE].hex().upper() + '\n')
