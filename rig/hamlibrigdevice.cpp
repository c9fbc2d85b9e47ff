/*
 * Owns one Hamlib rig handle for its whole life and maps a small command language onto Hamlib
 * calls. open sets the port path, and on a serial port the speed, before rig_open, and it
 * remembers whether that open succeeded. execute splits a command at spaces and returns a Hamlib
 * status, where 0 means success. Answers to queries are written into reply.
 */
#include "hamlibrigdevice.h"

#include <QList>

#include <hamlib/rig.h>

// rig_init gives null for a model Hamlib does not know, and both open and the destructor check for
// that.
HamlibRigDevice::HamlibRigDevice(int model) : m_rig(rig_init(model)) {}

HamlibRigDevice::~HamlibRigDevice()
{
    if (!m_rig)
        return;
    // rig_close is called only after a successful rig_open, while rig_cleanup frees the handle in
    // either case.
    if (m_open)
        rig_close(m_rig);
    rig_cleanup(m_rig);
}

int HamlibRigDevice::open(const QString &path, int baudRate)
{
    if (!m_rig)
        return -RIG_ENAVAIL;
    // A model without a port (the dummy) refuses a path.
    int status = m_rig->caps->port_type == RIG_PORT_NONE
                     ? RIG_OK
                     : rig_set_conf(m_rig, rig_token_lookup(m_rig, "rig_pathname"),
                                    path.toLocal8Bit().constData());
    // Only a serial port has a speed; a network model refuses one.
    if (status == RIG_OK && baudRate > 0 && m_rig->caps->port_type == RIG_PORT_SERIAL)
        status = rig_set_conf(m_rig, rig_token_lookup(m_rig, "serial_speed"),
                              QByteArray::number(baudRate).constData());
    if (status == RIG_OK)
        status = rig_open(m_rig);
    m_open = status == RIG_OK;
    return status;
}

int HamlibRigDevice::execute(const QByteArray &command, QString *reply)
{
    // simplified() trims and collapses whitespace, so "F  145800000\n" splits into exactly two
    // words. An empty command gives one empty word, which falls through to -RIG_EINVAL.
    const QList<QByteArray> w = command.simplified().split(' ');
    const QByteArray &name = w.first();
    if (name == "F" && w.size() == 2) {
        bool ok = false;
        // A frequency that does not parse, such as "F abc", is refused before Hamlib is called.
        const double hz = w[1].toDouble(&ok);
        return ok ? rig_set_freq(m_rig, RIG_VFO_CURR, hz) : -RIG_EINVAL;
    }
    if (name == "f" && w.size() == 1) {
        freq_t hz = 0;
        const int status = rig_get_freq(m_rig, RIG_VFO_CURR, &hz);
        *reply = QString::number(hz, 'f', 0);
        return status;
    }
    if (name == "M" && w.size() == 3) {
        bool ok = false;
        const long passband = w[2].toLong(&ok);
        // rig_parse_mode turns a name such as USB into Hamlib's mode. An unknown name gives
        // RIG_MODE_NONE and is refused, like a passband that does not parse.
        const rmode_t mode = rig_parse_mode(w[1].constData());
        return ok && mode != RIG_MODE_NONE ? rig_set_mode(m_rig, RIG_VFO_CURR, mode, passband)
                                           : -RIG_EINVAL;
    }
    if (name == "m" && w.size() == 1) {
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t passband = 0;
        const int status = rig_get_mode(m_rig, RIG_VFO_CURR, &mode, &passband);
        *reply = QStringLiteral("%1 %2").arg(QLatin1String(rig_strrmode(mode))).arg(passband);
        return status;
    }
    // Only the arguments 0 and 1 are accepted; any other argument falls through to -RIG_EINVAL.
    if (name == "\\set_powerstat" && w.size() == 2 && (w[1] == "0" || w[1] == "1"))
        return rig_set_powerstat(m_rig, w[1] == "1" ? RIG_POWER_ON : RIG_POWER_OFF);
    if (name == "\\get_powerstat" && w.size() == 1) {
        powerstat_t power = RIG_POWER_UNKNOWN;
        const int status = rig_get_powerstat(m_rig, &power);
        *reply = QString::number(static_cast<int>(power));
        return status;
    }
    // An unknown command, or a known one with the wrong number of words, is refused.
    return -RIG_EINVAL;
}
