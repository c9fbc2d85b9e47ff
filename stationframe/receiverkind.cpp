/*
 * Converts the receiver choice between the enum, the setting text and the number QML passes.
 */
#include "receiverkind.h"

QString receiverKindText(ReceiverKind kind)
{
    return kind == ReceiverKind::SoftDecision ? QStringLiteral("soft") : QStringLiteral("standard");
}

std::optional<ReceiverKind> receiverKindFromText(const QString &text)
{
    // Matching is exact and case-sensitive, so "Soft" gives none.
    if (text == QLatin1String("standard"))
        return ReceiverKind::Standard;
    if (text == QLatin1String("soft"))
        return ReceiverKind::SoftDecision;
    return std::nullopt;
}

ReceiverKind receiverKindFromNumber(int number)
{
    // Any number other than 1, such as 2 or -1, is read as standard.
    return number == static_cast<int>(ReceiverKind::SoftDecision) ? ReceiverKind::SoftDecision
                                                                  : ReceiverKind::Standard;
}
