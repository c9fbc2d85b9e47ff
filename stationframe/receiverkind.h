#pragma once
// The receiver that demodulates the sound card and the RTL-SDR: the standard one or the
// soft-decision one. One choice shared by both paths, saved as the setting "Receiver/decision"
// with the texts of the command line ("standard", "soft").

#include <QString>

#include <optional>

enum class ReceiverKind { Standard = 0, SoftDecision = 1 };

// "standard" or "soft".
QString receiverKindText(ReceiverKind kind);
// The kind of "standard" or "soft"; none for any other text.
std::optional<ReceiverKind> receiverKindFromText(const QString &text);
// The kind of a number (0 standard, 1 soft decision), as QML hands it; standard for any other.
ReceiverKind receiverKindFromNumber(int number);
