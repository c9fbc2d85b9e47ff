#pragma once

#include "hamlibdevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// The half of a HamlibHandler in its own thread, where Hamlib's blocking calls may wait for the
// device. Each open starts a session; answers carry the session they belong to, so that the
// handler can tell answers of a closed session apart.
class HamlibWorker : public QObject
{
    Q_OBJECT
public:
    explicit HamlibWorker(HamlibKind kind, QObject *parent = nullptr);
    ~HamlibWorker() override;

public slots:
    void openDevice(uint session, int model, QString path, int baudRate);
    void execute(uint session, QByteArray command);
    void closeDevice();

signals:
    void opened(uint session, int status);
    void executed(uint session, QByteArray command, int status, QString reply);

private:
    HamlibKind m_kind;
    std::unique_ptr<HamlibDevice> m_device;
};
