/*
 * Owns one Hamlib rotator handle and maps two commands onto it: "P AZ EL" sets the position and
 * "p" reads it. open works in the same order as the rig device: it sets the path unless the model
 * has no port, sets the speed only on a serial port, and then calls rot_open. Whether rot_open
 * succeeds decides if the destructor calls rot_close before rot_cleanup.
 */
#include "hamlibrotatordevice.h"

#include <QList>

#include <hamlib/rotator.h>

HamlibRotatorDevice::HamlibRotatorDevice(int model) : m_rot(rot_init(model)) {}

HamlibRotatorDevice::~HamlibRotatorDevice()
{
    if (!m_rot)
        return;
    if (m_open)
        rot_close(m_rot);
    rot_cleanup(m_rot);
}

int HamlibRotatorDevice::open(const QString &path, int baudRate)
{
    // rot_init gives null for a model Hamlib does not know, and such a device never opens.
    if (!m_rot)
        return -RIG_ENAVAIL;
    // A model without a port (the dummy) refuses a path.
    int status = m_rot->caps->port_type == RIG_PORT_NONE
                     ? RIG_OK
                     : rot_set_conf(m_rot, rot_token_lookup(m_rot, "rot_pathname"),
                                    path.toLocal8Bit().constData());
    // Only a serial port has a speed; a network model refuses one.
    if (status == RIG_OK && baudRate > 0 && m_rot->caps->port_type == RIG_PORT_SERIAL)
        status = rot_set_conf(m_rot, rot_token_lookup(m_rot, "serial_speed"),
                              QByteArray::number(baudRate).constData());
    if (status == RIG_OK)
        status = rot_open(m_rot);
    m_open = status == RIG_OK;
    return status;
}

int HamlibRotatorDevice::execute(const QByteArray &command, QString *reply)
{
    const QList<QByteArray> w = command.simplified().split(' ');
    if (w.first() == "P" && w.size() == 3) {
        bool azimuthOk = false;
        bool elevationOk = false;
        const float azimuth = w[1].toFloat(&azimuthOk);
        const float elevation = w[2].toFloat(&elevationOk);
        // If either number fails to parse, the command is refused. Otherwise the floats go to
        // Hamlib as they are, so any range check is made by the model.
        return azimuthOk && elevationOk ? rot_set_position(m_rot, azimuth, elevation) : -RIG_EINVAL;
    }
    if (w.first() == "p" && w.size() == 1) {
        azimuth_t azimuth = 0;
        elevation_t elevation = 0;
        const int status = rot_get_position(m_rot, &azimuth, &elevation);
        *reply = QStringLiteral("%1 %2").arg(azimuth).arg(elevation);
        return status;
    }
    return -RIG_EINVAL;
}
