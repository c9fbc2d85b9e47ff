#pragma once

// Test helpers that treat every record type alike, by its metatype: build one from bytes, get its
// image back, and read a property path such as "obc.motionSensor1.gyroscope.x" or
// "acknowledgedCommands[1].receivedRssi" through the meta-object system, as QML does.

#include "recordtypes.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QStringList>

inline QVariant recordFromBytes(const QString &typeName, const QByteArray &bytes)
{
    QVariant record;
    t1obc::forEachRecordType([&](auto tag, const char *name) {
        using Record = typename decltype(tag)::type;
        if (typeName == QLatin1String(name))
            record = QVariant::fromValue(Record::fromBytes(bytes));
    });
    return record;
}

inline QByteArray recordBytes(const QVariant &record)
{
    QByteArray bytes;
    t1obc::forEachRecordType([&](auto tag, const char *) {
        using Record = typename decltype(tag)::type;
        if (record.userType() == qMetaTypeId<Record>())
            bytes = record.value<Record>().toByteArray();
    });
    return bytes;
}

inline QVariant readProperty(const QVariant &gadget, const QString &name)
{
    const QMetaObject *metaObject = QMetaType::metaObjectForType(gadget.userType());
    if (!metaObject)
        return {};
    const int index = metaObject->indexOfProperty(name.toLatin1().constData());
    return index < 0 ? QVariant() : metaObject->property(index).readOnGadget(gadget.constData());
}

inline QVariant readPath(QVariant value, const QString &path)
{
    static const QRegularExpression step(QStringLiteral("^(\\w+)(?:\\[(\\d+)\\])?$"));
    for (const QString &part : path.split(QLatin1Char('.'))) {
        const QRegularExpressionMatch match = step.match(part);
        value = readProperty(value, match.captured(1));
        if (match.capturedLength(2) > 0)
            value = value.toList().value(match.captured(2).toInt());
    }
    return value;
}

// A property value as text: numbers (8-bit ones too) and enumerations in decimal, byte arrays in
// upper-case hex.
inline QString describe(const QVariant &value)
{
    if (value.userType() == QMetaType::UChar)
        return QString::number(value.toInt());
    if (value.userType() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    if (QMetaType::typeFlags(value.userType()) & QMetaType::IsEnumeration)
        return QString::number(*static_cast<const int *>(value.constData()));
    return value.toString();
}
