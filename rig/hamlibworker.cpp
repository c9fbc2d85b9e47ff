/*
 * Runs one HamlibDevice in the thread the worker lives in, making every device call while holding
 * hamlibMutex(). Each result goes back as a signal carrying the session it was asked for, so
 * opened and executed answers can be matched to the opening they belong to.
 */
#include "hamlibworker.h"

HamlibWorker::HamlibWorker(HamlibKind kind, QObject *parent) : QObject(parent), m_kind(kind) {}

HamlibWorker::~HamlibWorker() = default;

void HamlibWorker::openDevice(uint session, int model, QString path, int baudRate)
{
    int status;
    {
        const std::lock_guard<std::mutex> lock(hamlibMutex());
        // Assigning the new device destroys any previous one inside the lock, and that destructor
        // closes it first.
        m_device = HamlibDevice::create(m_kind, model);
        status = m_device->open(path, baudRate);
        // A device that fails to open is dropped at once, so later execute calls answer -1 without
        // calling Hamlib.
        if (status != 0)
            m_device.reset();
    }
    emit opened(session, status);
}

void HamlibWorker::execute(uint session, QByteArray command)
{
    QString reply;
    int status = -1;
    if (m_device) {
        const std::lock_guard<std::mutex> lock(hamlibMutex());
        status = m_device->execute(command, &reply);
    }
    emit executed(session, command, status, reply);
}

void HamlibWorker::closeDevice()
{
    const std::lock_guard<std::mutex> lock(hamlibMutex());
    m_device.reset();
}
