#pragma once

#include "hamlibdevice.h"

struct s_rot;

// A rotator through Hamlib. Commands: "P AZ EL" and "p" (position, degrees).
class HamlibRotatorDevice : public HamlibDevice
{
public:
    explicit HamlibRotatorDevice(int model);
    ~HamlibRotatorDevice() override;
    HamlibRotatorDevice(const HamlibRotatorDevice &) = delete;
    HamlibRotatorDevice &operator=(const HamlibRotatorDevice &) = delete;

    int open(const QString &path, int baudRate) override;
    int execute(const QByteArray &command, QString *reply) override;

private:
    s_rot *m_rot;
    bool m_open = false;
};
