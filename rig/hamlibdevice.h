#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <memory>
#include <mutex>

enum class HamlibKind { Radio, Rotator };

// One radio or rotator driven through Hamlib's calls, which block until the device has answered:
// used only in a HamlibHandler's worker thread. Commands are text in the words of Hamlib's own
// rigctl and rotctl, so that a user who knows those tools can send them as custom commands.
// Status values are Hamlib's: 0 (RIG_OK) or a negative rig_errcode_e.
class HamlibDevice
{
public:
    virtual ~HamlibDevice() = default;

    // Opens the device on path: a serial device, or host:port for Hamlib's network models.
    // baudRate 0 keeps the model's own rate.
    virtual int open(const QString &path, int baudRate) = 0;
    // Carries out one command; a query's answer goes to *reply.
    virtual int execute(const QByteArray &command, QString *reply) = 0;

    // A device of model (a Hamlib model number); a model Hamlib does not know fails to open.
    static std::unique_ptr<HamlibDevice> create(HamlibKind kind, int model);
    // Every model Hamlib knows of kind, as {model, name} maps sorted by name.
    static QVariantList models(HamlibKind kind);
    // Hamlib's text for a status.
    static QString errorText(int status);
    // Whether a failed status means the device refused the command (a wrong value, a function
    // the model lacks), not that the link to it failed.
    static bool isRefusal(int status);
};

// Hamlib keeps process-wide state without locks of its own (it switches the C locale while it
// opens a device, it walks shared back-end lists): every call into it holds this lock, so that the
// radio's and the rotator's threads never run Hamlib at the same time.
std::mutex &hamlibMutex();

// Loads Hamlib's back ends once and keeps Hamlib from printing on its own: failures are logged
// by the handler with Hamlib's text.
void prepareHamlib();
