#!/usr/bin/python3
"""Generates the telemetry field table (TelemetryFields) from the record layouts and
layouts/telemetryfields.table.

Walks each packet record that the table names down to its numeric properties and gives each one a
key (the packet's prefix, the property path, the last property without its unit), the unit the
views show and the scale into it, and the normal range of the first range pattern that matches
the key. Fails when a key would take two units, when a range matches no key, or when a calibrated
list has no element rule.

Usage: generate_fields.py --output FILE --fields TABLE LAYOUT...
"""

import argparse
import fnmatch
import math
import sys
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from generate_records import LayoutError, cpp_type, parse_layout  # noqa: E402

NUMERIC = {"int", "uint", "short", "ushort", "bool", "quint8", "quint16", "quint32"}

# Unit suffix of a property name: (suffix, shown unit, divisor, multiplier).
UNITS = [
    ("_C10", "°C", 10, 1),
    ("_mC", "°C", 1000, 1),
    ("_C", "°C", 1, 1),
    ("_10mV", "mV", 1, 10),
    ("_30mV", "mV", 1, 30),
    ("_mV", "mV", 1, 1),
    ("_mA", "mA", 1, 1),
    ("_uV", "uV", 1, 1),
    ("Minutes", "min", 1, 1),
    ("Min", "min", 1, 1),
]


@dataclass
class Field:
    key: str
    unit: str
    minimum: float = math.nan
    maximum: float = math.nan
    ranged: bool = False


@dataclass
class Table:
    packets: list
    skipped: set
    elements: dict
    ranges: list


def parse_table(path):
    table = Table([], set(), {}, [])
    for number, line in enumerate(path.read_text().splitlines(), 1):
        tokens = line.split("#", 1)[0].split()
        if not tokens:
            continue
        try:
            kind, rest = tokens[0], tokens[1:]
            if kind == "packet" and len(rest) == 2:
                table.packets.append((rest[0], rest[1]))
            elif kind == "skip" and rest:
                table.skipped.update(rest)
            elif kind == "element" and len(rest) == 2:
                table.elements[rest[0]] = int(rest[1])
            elif kind == "range" and len(rest) == 3:
                bound = [math.nan if value == "-" else float(value) for value in rest[1:]]
                table.ranges.append([rest[0], bound[0], bound[1], False])
            else:
                raise LayoutError(f"cannot read the line {line.strip()!r}")
        except (LayoutError, ValueError) as error:
            raise LayoutError(f"{path}:{number}: {error}") from None
    return table


def unit_of(row):
    if row.encoding == "dBm":
        return row.name, "dBm", 1, 1
    for suffix, unit, divisor, multiplier in UNITS:
        if row.name.endswith(suffix) and len(row.name) > len(suffix):
            return row.name[: -len(suffix)], unit, divisor, multiplier
    return row.name, "", 1, 1


def walk(record, path, accessor, element, records, table, out):
    """Appends (key, unit, expression, is_list) for each kept value below record."""
    for row in record.rows:
        if row.name in table.skipped or row.type == "private":
            continue
        getter = f"{accessor}.{row.name}()"
        if row.encoding == "record" or (row.encoding == "derived" and row.type in records):
            walk(records[row.type], path + [row.name], getter, table.elements.get(row.name, element),
                 records, table, out)
            continue
        stem, unit, divisor, multiplier = unit_of(row)
        key = ".".join(path + [stem])
        if row.encoding == "derived" and row.type == "QVariantList":
            if element is None:
                raise LayoutError(f"{key}: a calibrated list without an element rule")
            raw = f"{getter}.value({element})"
        elif row.type in NUMERIC:
            raw = f"{getter}"
        else:
            continue
        out.append((key, unit, raw, divisor, multiplier, row.type == "QVariantList"))


def value_statement(index, raw, divisor, multiplier, is_list):
    if is_list:
        scaled = "v.toDouble()"
        if divisor != 1:
            scaled += f" / {divisor}.0"
        return [f"    if (const QVariant v = {raw}; v.isValid())", f"        sink.take({index}, {scaled});"]
    scaled = f"double({raw})"
    if divisor != 1:
        scaled += f" / {divisor}.0"
    if multiplier != 1:
        scaled += f" * {multiplier}.0"
    return [f"    sink.take({index}, {scaled});"]


def cpp_number(value):
    return "nan" if math.isnan(value) else repr(value)


def generate(table, records):
    fields, index_of, visitors = [], {}, []
    for name, prefix in table.packets:
        record = records.get(name)
        if record is None:
            raise LayoutError(f"packet {name} has no layout")
        values = []
        walk(record, [prefix], "record", None, records, table, values)
        body = []
        for key, unit, raw, divisor, multiplier, is_list in values:
            if key not in index_of:
                index_of[key] = len(fields)
                fields.append(Field(key, unit))
            elif fields[index_of[key]].unit != unit:
                raise LayoutError(f"{key} has two units")
            body += value_statement(index_of[key], raw, divisor, multiplier, is_list)
        visitors.append((name, body))

    for pattern in table.ranges:
        for field in fields:
            if fnmatch.fnmatchcase(field.key, pattern[0]):
                pattern[3] = True
                if not field.ranged:
                    field.minimum, field.maximum, field.ranged = pattern[1], pattern[2], True
        if not pattern[3]:
            raise LayoutError(f"the range {pattern[0]} matches no key")

    out = ["// Generated by generate_fields.py from layouts/telemetryfields.table and the record layouts.",
           "// Edit those, not this file.", '#include "telemetryfields.h"', "", '#include "recordtypes.h"', "",
           "#include <QVariant>", "", "#include <cmath>", "", "namespace t1obc {", "", "namespace {", "",
           "constexpr double nan = NAN;", "", "const TelemetryField fieldTable[] = {"]
    out += [f'    {{"{f.key}", "{f.unit}", {cpp_number(f.minimum)}, {cpp_number(f.maximum)}}},' for f in fields]
    out += ["};", ""]
    for name, body in visitors:
        out += [f"void visit(const {cpp_type(name)} &record, TelemetryValueSink &sink)", "{"] + body + ["}", ""]
    out += ["} // namespace", "", "int telemetryFieldCount()", "{",
            "    return int(sizeof fieldTable / sizeof fieldTable[0]);", "}", "",
            "const TelemetryField &telemetryField(int index)", "{", "    return fieldTable[index];", "}", "",
            "bool visitTelemetryValues(const QVariant &record, TelemetryValueSink &sink)", "{",
            "    const int type = record.userType();"]
    for name, _ in visitors:
        out += [f"    if (type == qMetaTypeId<{cpp_type(name)}>()) {{",
                f"        visit(*static_cast<const {cpp_type(name)} *>(record.constData()), sink);",
                "        return true;", "    }"]
    out += ["    return false;", "}", "", "} // namespace t1obc", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True, type=Path, help="the generated source file")
    parser.add_argument("--fields", required=True, type=Path, help="the field table")
    parser.add_argument("layouts", nargs="+", type=Path, help="layout files, each after those it uses")
    arguments = parser.parse_args()
    records = {}
    try:
        for path in arguments.layouts:
            parse_layout(path, records)
        text = generate(parse_table(arguments.fields), records)
    except LayoutError as error:
        sys.exit(f"generate_fields.py: {error}")
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    if not arguments.output.exists() or arguments.output.read_text() != text:
        arguments.output.write_text(text)


if __name__ == "__main__":
    main()
