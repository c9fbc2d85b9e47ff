#pragma once

#include "hamlibdevice.h"

struct s_rig;

// A radio through Hamlib. Commands: "F Hz" and "f" (frequency), "M MODE PASSBAND" and "m" (mode),
// "\set_powerstat 0|1" and "\get_powerstat".
class HamlibRigDevice : public HamlibDevice
{
public:
    explicit HamlibRigDevice(int model);
    ~HamlibRigDevice() override;
    HamlibRigDevice(const HamlibRigDevice &) = delete;
    HamlibRigDevice &operator=(const HamlibRigDevice &) = delete;

    int open(const QString &path, int baudRate) override;
    int execute(const QByteArray &command, QString *reply) override;

private:
    s_rig *m_rig;
    bool m_open = false;
};
