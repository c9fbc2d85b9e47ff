#pragma once

#include "receiverkind.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CliDecoder;

// A live receiver that `tarngnd-cli receive` runs, wired to the decoder as the program wires it.
// The command starts it once the decoder has told the receivers what to expect, and runs it until
// it ends by itself, the time is up or the user stops the command.
class ReceiveSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    // Ends receiving; what was received before reaches the decoder.
    virtual void stop() = 0;
    // Why the source has not begun to receive, for the message when the time is up before it
    // does; empty once it receives.
    virtual QString notReceivingReason() const = 0;

signals:
    // The source ended by itself: 0, or exitInputUnreadable with the reason on standard error.
    void ended(int exitStatus);
};

// Makes a source wired to the command's decoder, for its satellite. A source that demodulates
// uses the receiver given (--receiver); one that hands on frames decoded elsewhere (a
// ground-station server, TARNRADIO) has no use for it.
using ReceiveSourceFactory =
    std::function<std::unique_ptr<ReceiveSource>(CliDecoder &station, ReceiverKind receiver)>;
