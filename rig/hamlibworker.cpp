#include "hamlibworker.h"

HamlibWorker::HamlibWorker(HamlibKind kind, QObject *parent) : QObject(parent), m_kind(kind) {}

HamlibWorker::~HamlibWorker() = default;

void HamlibWorker::openDevice(uint session, int model, QString path, int baudRate)
{
    m_device = HamlibDevice::create(m_kind, model);
    const int status = m_device->open(path, baudRate);
    if (status != 0)
        m_device.reset();
    emit opened(session, status);
}

void HamlibWorker::execute(uint session, QByteArray command)
{
    QString reply;
    const int status = m_device ? m_device->execute(command, &reply) : -1;
    emit executed(session, command, status, reply);
}

void HamlibWorker::closeDevice()
{
    m_device.reset();
}
