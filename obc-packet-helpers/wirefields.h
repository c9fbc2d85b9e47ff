#pragma once

#include "int24.h"

#include <QString>
#include <QVariantList>
#include <QtEndian>

// Readers and writers of the field kinds that records are made of. Each takes a pointer to the
// first byte of the field inside a record's image; the generated record classes supply it.
namespace t1obc::wire {

template <typename T> T readLittleEndian(const quint8 *field)
{
    return qFromLittleEndian<T>(field);
}

template <typename T> void writeLittleEndian(quint8 *field, T value)
{
    qToLittleEndian<T>(value, field);
}

quint32 readUInt24(const quint8 *field);
void writeUInt24(quint8 *field, quint32 value);

// Bits high..low of a little-endian unit (one byte or two), counted from 0 at its least
// significant bit. Writing keeps the other bits and stores only the low bits of value that fit.
template <typename Unit> int readBits(const quint8 *field, int high, int low)
{
    const unsigned mask = (1u << (high - low + 1)) - 1;
    return int((readLittleEndian<Unit>(field) >> low) & mask);
}

template <typename Unit> void writeBits(quint8 *field, int high, int low, int value)
{
    const unsigned mask = ((1u << (high - low + 1)) - 1) << low;
    const unsigned unit = readLittleEndian<Unit>(field);
    writeLittleEndian<Unit>(field, Unit((unit & ~mask) | ((unsigned(value) << low) & mask)));
}

// A fixed-width Latin-1 field: the text ends at the first zero byte or fills the whole field.
QString readText(const quint8 *field, int width);
// Writes at most width Latin-1 characters and pads the rest of the field with zero bytes.
void writeText(quint8 *field, int width, const QString &text);

QByteArray readBytes(const quint8 *field, int width);

// A signal-level byte r in dBm: r * 0.5 - 131, truncated toward zero.
short readSignalLevel_dBm(const quint8 *field);

// count consecutive records of one type, each in a QVariant.
template <typename Record> QVariantList readRecordList(const quint8 *field, int count)
{
    QVariantList records;
    for (int i = 0; i < count; ++i)
        records.append(QVariant::fromValue(Record::fromImage(field + i * Record::wireSize)));
    return records;
}

} // namespace t1obc::wire
