#!/usr/bin/python3
"""Generates the t1obc record classes from the layout tables in layouts/*.layout.

Each layout file becomes one header of Q_GADGET classes whose storage is the record's wire image
and whose properties decode it on read. The layouts are checked while generating: every field lies
inside its record and no two fields share a bit. recordtypes.h lists every record for the registration
code.

Layout syntax (one record per block, '#' starts a comment; the comment lines right above a record
head become its class comment):

    record NAME SIZE [like BASE]     read-only record; "like" starts from BASE's rows, and a row
                                     at an offset BASE uses replaces BASE's rows at that offset
    writable NAME SIZE               record whose properties can also be written
    uplink NAME SIZE TYPE            writable record whose byte 0 holds the enumerator TYPE
      OFFSET FIELD TYPE PROPERTY [= DEFAULT]
      -      derived TYPE PROPERTY   property computed by hand-written code

FIELD is one of: u8 u16 s16 u32 (little-endian), u24 (big-endian), bit:N, bits:H..L (in the byte,
bit 0 least significant), bit16:N (in a little-endian 16-bit unit), text:N (Latin-1), bytes:N,
dBm (signal-level byte), record (TYPE is a record), list:N (N records of TYPE in a QVariantList).
TYPE "private" gives a private reader for hand-written code instead of a property.
"""

import argparse
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

INTEGERS = {"u8": ("quint8", 1), "u16": ("ushort", 2), "s16": ("short", 2), "u32": ("uint", 4)}
BIT_UNITS = {"bit": "quint8", "bits": "quint8", "bit16": "quint16"}


class LayoutError(Exception):
    pass


@dataclass
class Row:
    offset: int  # -1 for derived rows
    encoding: str
    type: str
    name: str
    default: str | None = None
    quoted_default: bool = False


@dataclass
class Record:
    name: str
    size: int
    kind: str  # "record", "writable" or "uplink"
    source: str
    comment: list = field(default_factory=list)
    rows: list = field(default_factory=list)
    uplink_type: str | None = None
    base: str | None = None

    @property
    def writable(self):
        return self.kind != "record"


def cpp_type(type_name):
    """Types named with a capital letter other than Qt's own belong to the t1obc namespace."""
    if type_name[0].isupper() and not type_name.startswith("Q"):
        return "t1obc::" + type_name
    return type_name


class Field:
    """How one row is stored: its width, bits, and the C++ that reads and writes it."""

    def __init__(self, row, records):
        self.row = row
        encoding = row.encoding
        at = f"m_image.at({row.offset})"
        if encoding in INTEGERS:
            self.natural, self.width = INTEGERS[encoding]
            self.read = f"wire::readLittleEndian<{self.natural}>({at})"
            self.write = f"wire::writeLittleEndian<{self.natural}>({at}, {{value}})"
            self.bits = None
        elif encoding == "u24":
            self.natural, self.width, self.bits = "uint", 3, None
            self.read = f"wire::readUInt24({at})"
            self.write = f"wire::writeUInt24({at}, {{value}})"
        elif (m := re.fullmatch(r"(bit16|bits|bit):(\d+)(?:\.\.(\d+))?", encoding)):
            unit = BIT_UNITS[m[1]]
            self.width = 2 if unit == "quint16" else 1
            high = int(m[2])
            low = int(m[3]) if m[3] is not None else high
            if (m[1] == "bits") != (m[3] is not None) or low > high or high >= 8 * self.width:
                raise LayoutError(f"bad bit field {encoding}")
            self.natural, self.bits = "int", (high, low)
            self.read = f"wire::readBits<{unit}>({at}, {high}, {low})"
            self.write = f"wire::writeBits<{unit}>({at}, {high}, {low}, {{value}})"
        elif (m := re.fullmatch(r"(text|bytes):(\d+)", encoding)):
            self.width, self.bits = int(m[2]), None
            if m[1] == "text":
                self.natural = "QString"
                self.read = f"wire::readText({at}, {self.width})"
                self.write = f"wire::writeText({at}, {self.width}, {{value}})"
            else:
                self.natural, self.write = "QByteArray", None
                self.read = f"wire::readBytes({at}, {self.width})"
        elif encoding == "dBm":
            self.natural, self.width, self.bits, self.write = "short", 1, None, None
            self.read = f"wire::readSignalLevel_dBm({at})"
        elif encoding == "record":
            nested = records.get(row.type)
            if nested is None:
                raise LayoutError(f"record {row.type} is not defined before its use")
            self.natural, self.width, self.bits = cpp_type(row.type), nested.size, None
            self.read = f"{self.natural}::fromImage({at})"
            self.write = f"{{value}}.copyImageTo({at})"
        elif (m := re.fullmatch(r"list:(\d+)", encoding)):
            nested = records.get(row.type)
            if nested is None:
                raise LayoutError(f"record {row.type} is not defined before its use")
            count = int(m[1])
            self.natural, self.width, self.bits, self.write = "QVariantList", count * nested.size, None, None
            self.read = f"wire::readRecordList<{cpp_type(row.type)}>({at}, {count})"
        else:
            raise LayoutError(f"unknown field kind {encoding}")

    def occupied_bits(self):
        """(byte, mask) pairs of the bits this field uses, relative to the record."""
        if self.bits is None:
            return [(self.row.offset + i, 0xFF) for i in range(self.width)]
        high, low = self.bits
        value_mask = ((1 << (high - low + 1)) - 1) << low
        return [(self.row.offset + i, (value_mask >> (8 * i)) & 0xFF) for i in range(self.width)]

    def property_type(self):
        """The table's type, except that private readers and lists keep the stored type."""
        if self.row.type == "private" or self.row.encoding.startswith("list:"):
            return self.natural
        return cpp_type(self.row.type)

    def getter_expression(self):
        wanted = self.property_type()
        return self.read if wanted == self.natural else f"static_cast<{wanted}>({self.read})"

    def setter_statement(self):
        wanted = self.property_type()
        value = "value" if wanted == self.natural else f"static_cast<{self.natural}>(value)"
        return self.write.format(value=value) + ";"


def parse_row(line):
    columns, has_default, default = line.partition("=")
    tokens = columns.split()
    if len(tokens) != 4:
        raise LayoutError("a row is: offset field type property [= default]")
    offset, encoding, type_name, name = tokens
    if offset == "-":
        if encoding != "derived" or has_default:
            raise LayoutError("only derived rows have no offset, and they have no default")
        return Row(-1, encoding, type_name, name)
    default = default.strip() if has_default else None
    quoted = default is not None and len(default) >= 2 and default[0] == default[-1] == '"'
    return Row(int(offset), encoding, type_name, name, default[1:-1] if quoted else default, quoted)


def parse_layout(path, records):
    """Reads and checks one layout file; returns its records in order and adds them to records,
    which holds those of the files before it. A record may use only records defined above it."""
    result, comment, current = [], [], None
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.strip()
        try:
            if not line:
                comment = []
                continue
            if line.startswith("#"):
                comment.append(line[1:].strip())
                continue
            tokens = line.split()
            if tokens[0] in ("record", "writable", "uplink"):
                current = parse_head(tokens, path.stem, comment, records, result)
                result.append(current)
            elif current is None:
                raise LayoutError("row outside a record")
            else:
                current.rows.append(parse_row(line))
            comment = []
        except (LayoutError, ValueError) as error:
            raise LayoutError(f"{path}:{number}: {error}") from None
    for record in result:
        try:
            resolve_like(record, records)
            check(record, records)
        except LayoutError as error:
            raise LayoutError(f"{path}: {record.name}: {error}") from None
        records[record.name] = record
    return result


def parse_head(tokens, source, comment, records, earlier):
    kind, name = tokens[0], tokens[1]
    if name in records or any(record.name == name for record in earlier):
        raise LayoutError(f"record {name} defined twice")
    record = Record(name, int(tokens[2]), kind, source, list(comment))
    rest = tokens[3:]
    if kind == "uplink" and len(rest) == 1:
        record.uplink_type = rest[0]
    elif kind == "record" and len(rest) == 2 and rest[0] == "like":
        record.base = rest[1]
    elif rest:
        raise LayoutError(f"unexpected {' '.join(rest)} after {kind} {name}")
    return record


def resolve_like(record, records):
    if record.base is None:
        return
    base = records.get(record.base)
    if base is None or base.size != record.size:
        raise LayoutError(f"like {record.base}: no earlier record of the same size")
    own = {}
    for row in record.rows:
        if row.offset >= 0:
            own.setdefault(row.offset, []).append(row)
    rows, placed = [], set()
    for row in base.rows:
        if row.offset in own:
            if row.offset not in placed:
                rows.extend(own[row.offset])
                placed.add(row.offset)
        else:
            rows.append(row)
    rows.extend(row for row in record.rows if row.offset < 0 or row.offset not in placed)
    record.rows = rows


def check(record, records):
    used = [0] * record.size
    if record.kind == "uplink":
        used[0] = 0xFF
    names = set()
    for row in record.rows:
        if row.name in names:
            raise LayoutError(f"property {row.name} appears twice")
        names.add(row.name)
        if row.offset < 0:
            continue
        stored = Field(row, records)
        if row.offset + stored.width > record.size:
            raise LayoutError(f"{row.name} ends past byte {record.size - 1}")
        for byte, mask in stored.occupied_bits():
            if used[byte] & mask:
                raise LayoutError(f"{row.name} overlaps another field in byte {byte}")
            used[byte] |= mask
        if record.writable and stored.write is None:
            raise LayoutError(f"{row.name}: a {row.encoding} field cannot be written")
        if row.default is not None and record.kind != "uplink":
            raise LayoutError(f"{row.name}: only uplink records have defaults")


def setter_name(name):
    return "set" + name[0].upper() + name[1:]


def generate_record(record, records):
    offsets, public, private, properties, constructor = [], [], [], [], []
    derived_file = record.name.lower() + ".cpp"
    for row in record.rows:
        if row.offset < 0:
            properties.append(f"    Q_PROPERTY({cpp_type(row.type)} {row.name} READ {row.name})")
            public.append(f"    {cpp_type(row.type)} {row.name}() const; // in {derived_file}")
            continue
        stored = Field(row, records)
        kind = stored.property_type()
        getter = f"    {kind} {row.name}() const {{ return {stored.getter_expression()}; }}"
        if row.type == "private":
            private.append(getter)
            continue
        if row.encoding == "record":
            offsets.append(f"    static constexpr int {row.name}Offset = {row.offset};")
        public.append(getter)
        if record.writable:
            parameter = f"const {kind} &" if kind == "QString" or row.encoding == "record" else f"{kind} "
            public.append(f"    void {setter_name(row.name)}({parameter}value) {{ {stored.setter_statement()} }}")
            properties.append(f"    Q_PROPERTY({kind} {row.name} READ {row.name} WRITE {setter_name(row.name)})")
        else:
            properties.append(f"    Q_PROPERTY({kind} {row.name} READ {row.name})")
        if row.default is not None:
            value = f'QStringLiteral("{row.default}")' if row.quoted_default else row.default
            constructor.append(f"        {setter_name(row.name)}({value});")

    name = record.name
    out = [f"// {line}" if line else "//" for line in record.comment]
    out += [f"class {name}", "{", "    Q_GADGET"] + properties + ["", "public:"]
    out.append(f"    static constexpr int wireSize = {record.size};")
    out += offsets
    if record.kind == "uplink":
        out += ["", "    // A command with the default contents.", f"    {name}()", "    {",
                f"        wire::writeLittleEndian<quint8>(m_image.at(0), quint8({record.uplink_type}));"]
        out += constructor + ["    }"]
    out += [
        "",
        "    // The first wireSize bytes; a shorter array is padded with zero bytes.",
        f"    static {name} fromBytes(const QByteArray &bytes) {{ return make(bytes); }}",
        f"    static {name} fromImage(const quint8 *image) {{ return make(image); }}",
        "    void copyImageTo(quint8 *destination) const { m_image.copyTo(destination); }",
        "    QByteArray toByteArray() const { return m_image.toByteArray(); }",
        "",
    ]
    out += public + ["", "private:"]
    out += private + [""] if private else []
    out += [
        "    template <typename Source>",
        f"    static {name} make(const Source &source)",
        "    {",
        f"        {name} record;",
        "        record.m_image.assign(source);",
        "        return record;",
        "    }",
        "",
        f"    WireImage<{record.size}> m_image;",
        "};",
        f'static_assert(sizeof({name}) == {name}::wireSize, "{name} must stay packed");',
        "",
        "} // namespace t1obc",
        f"Q_DECLARE_METATYPE(t1obc::{name})",
        "namespace t1obc {",
        "",
    ]
    return out


def generate_header(source, file_records, records, included):
    uses = sorted({records[row.type].source for record in file_records for row in record.rows
                   if row.offset >= 0 and (row.encoding == "record" or row.encoding.startswith("list:"))
                   and records[row.type].source != source})
    out = [f"// Generated by generate_records.py from layouts/{source}.layout. Edit the layout, not this file.",
           "#pragma once", "", '#include "obcenums.h"', '#include "wirefields.h"', '#include "wireimage.h"']
    out += [f'#include "{name}.h"' for name in uses if name in included]
    out += ["", "#include <QByteArray>", "#include <QMetaType>", "#include <QString>", "#include <QVariantList>",
            "", "namespace t1obc {", ""]
    for record in file_records:
        out += generate_record(record, records)
    out += ["} // namespace t1obc", ""]
    return "\n".join(out)


def generate_record_list(sources, all_records):
    out = ["// Generated by generate_records.py: every record type of the library.", "#pragma once", ""]
    out += [f'#include "{source}.h"' for source in sources]
    out += ["", "namespace t1obc {", "", "template <typename Record>", "struct RecordTag",
            "{", "    using type = Record;", "};", "",
            "// Calls visit(RecordTag<Record>{}, \"Record\") for each record type, in layout order.",
            "template <typename Visitor>", "void forEachRecordType(Visitor &&visit)", "{"]
    out += [f'    visit(RecordTag<{r.name}>{{}}, "{r.name}");' for r in all_records]
    out += ["}", "", "} // namespace t1obc", ""]
    return "\n".join(out)


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True, type=Path, help="folder for the generated headers")
    parser.add_argument("layouts", nargs="+", type=Path, help="layout files, each after those it uses")
    arguments = parser.parse_args()

    records, all_records, sources = {}, [], []
    try:
        for path in arguments.layouts:
            file_records = parse_layout(path, records)
            header = generate_header(path.stem, file_records, records, set(sources))
            sources.append(path.stem)
            all_records += file_records
            arguments.output.mkdir(parents=True, exist_ok=True)
            write_if_changed(arguments.output / f"{path.stem}.h", header)
    except LayoutError as error:
        sys.exit(f"generate_records.py: {error}")
    write_if_changed(arguments.output / "recordtypes.h", generate_record_list(sources, all_records))


if __name__ == "__main__":
    main()
