#include "hamlibdevice.h"

#include "hamlibrigdevice.h"
#include "hamlibrotatordevice.h"

#include <QVariantMap>

#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace {

void addModel(QVariantList *models, int model, const char *maker, const char *name)
{
    models->append(QVariantMap{
        {QStringLiteral("model"), model},
        {QStringLiteral("name"), QStringLiteral("%1 %2 (%3)")
                                     .arg(QLatin1String(maker), QLatin1String(name))
                                     .arg(model)}});
}

int addRigModel(const rig_caps *caps, rig_ptr_t models)
{
    addModel(static_cast<QVariantList *>(models), static_cast<int>(caps->rig_model),
             caps->mfg_name, caps->model_name);
    return 1; // go on
}

int addRotatorModel(const rot_caps *caps, rig_ptr_t models)
{
    addModel(static_cast<QVariantList *>(models), static_cast<int>(caps->rot_model),
             caps->mfg_name, caps->model_name);
    return 1;
}

QVariantList sortedByName(QVariantList models)
{
    std::sort(models.begin(), models.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("name")).toString() <
               b.toMap().value(QStringLiteral("name")).toString();
    });
    return models;
}

} // namespace

std::mutex &hamlibMutex()
{
    static std::mutex mutex;
    return mutex;
}

void prepareHamlib()
{
    static const bool prepared = [] {
        // Opening a device, Hamlib keeps the numeric locale's name, switches to "C" and back, and
        // reads the kept name after the switch has freed it. With the numeric locale already "C"
        // the name is static and never freed; Hamlib's protocols write numbers that way anyway.
        std::setlocale(LC_NUMERIC, "C");
        rig_set_debug(RIG_DEBUG_NONE);
        rig_load_all_backends();
        rot_load_all_backends();
        return true;
    }();
    (void)prepared;
}

std::unique_ptr<HamlibDevice> HamlibDevice::create(HamlibKind kind, int model)
{
    prepareHamlib();
    if (kind == HamlibKind::Radio)
        return std::make_unique<HamlibRigDevice>(model);
    return std::make_unique<HamlibRotatorDevice>(model);
}

QVariantList HamlibDevice::models(HamlibKind kind)
{
    prepareHamlib();
    const std::lock_guard<std::mutex> lock(hamlibMutex());
    QVariantList models;
    if (kind == HamlibKind::Radio)
        rig_list_foreach(addRigModel, &models);
    else
        rot_list_foreach(addRotatorModel, &models);
    return sortedByName(models);
}

QString HamlibDevice::errorText(int status)
{
    // Hamlib's text may carry the details of the failure on the lines after the first.
    return QString::fromLatin1(rigerror2(status)).section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool HamlibDevice::isRefusal(int status)
{
    const int code = std::abs(status);
    return RIG_IS_SOFT_ERRCODE(code);
}
