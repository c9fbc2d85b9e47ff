#pragma once

#include <QObject>

// Turns the audio input's failure warnings into signals that the user interface can show.
// Emitted from whichever thread raised the warning.
class MessageProxy : public QObject
{
    Q_OBJECT
public:
    static MessageProxy &instance();
    using QObject::QObject;

signals:
    void audioDeviceDisconnected();
    void audioDeviceFailed();
};
