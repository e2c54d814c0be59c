/*
 * Keeps the pen link's settings in the shared settings store and holds no state of its own.
 * setDefaultPreference has to run before the getters are relied on: without the default it
 * registers, an unset pen language reads as -99 instead of 3. The identifiers go through one
 * setter that removes the key for an empty text, and the device information is stored as archived
 * bytes.
 */
#include "penlink/PenSettings.h"

#include <QVariant>

namespace {

CXSettingsController& settings()
{
    return CXSettingsController::sharedInstance();
}

} // namespace

void PenSettings::setDefaultPreference()
{
    settings().setDefaultIntegerValue(kDefaultPenLanguage, kKeyPenLanguage);
    // quint64 gives the default the same QVariant type that setProtocolVersion stores.
    settings().setDefaultNumberValue(QVariant(quint64 {kDefaultProtocolVersion}), kKeyProtocolVersion);
    // Read after the default is registered, so an unset version already gives 3, passes the check
    // and nothing is stored for it.
    const qint64 protocol = settings().numberValueWithKey(kKeyProtocolVersion).toLongLong();
    // A stored 2 is overwritten with 3, while 9999 stays. The correction is stored as a value,
    // because a default does not override one that is already there.
    if (protocol != 0 && protocol != 3 && protocol != 9999)
        setProtocolVersion(kDefaultProtocolVersion);
}

void PenSettings::setTextOrRemove(const QString& text, const QString& key)
{
    if (text.isEmpty())
        settings().removeValueWithKey(key);
    else
        settings().setStringValue(text, key);
}

QString PenSettings::connectDongleID()
{
    return settings().stringValueWithKey(kKeyConnectedDongleID);
}

void PenSettings::setConnectDongleID(const QString& id)
{
    setTextOrRemove(id, kKeyConnectedDongleID);
}

QString PenSettings::currentDeviceID()
{
    return settings().stringValueWithKey(kKeyCurrentDeviceID);
}

void PenSettings::setCurrentDeviceID(const QString& id)
{
    setTextOrRemove(id, kKeyCurrentDeviceID);
}

bool PenSettings::connectionByTestSocketServer()
{
    return settings().numberValueWithKey(kKeyConnectionByTestSocketServer).toBool();
}

void PenSettings::setConnectionByTestSocketServer(bool test)
{
    settings().setNumberValue(QVariant(test), kKeyConnectionByTestSocketServer);
}

std::optional<TQDeviceInfoModel> PenSettings::connectedDeviceInfoModel()
{
    const QByteArray data = settings().dataValueWithKey(kKeyDeviceInfoModel);
    // Tests for null, not for empty: empty data that is present still goes to unarchivedModel.
    if (data.isNull())
        return std::nullopt;
    return TQDeviceInfoModel::unarchivedModel(data);
}

void PenSettings::setConnectedDeviceInfoModel(const std::optional<TQDeviceInfoModel>& model)
{
    if (!model) {
        settings().removeValueWithKey(kKeyDeviceInfoModel);
        return;
    }
    const QByteArray data = model->archivedData();
    // An empty archive is not written, so a record stored earlier stays in place.
    if (!data.isEmpty())
        settings().setDataValue(data, kKeyDeviceInfoModel);
}

qint64 PenSettings::batteryCapacity()
{
    return settings().integerValueWithKey(kKeyBatteryCapacity);
}

void PenSettings::setBatteryCapacity(qint64 capacity)
{
    settings().setIntegerValue(capacity, kKeyBatteryCapacity);
}

qint64 PenSettings::penLanguage()
{
    return settings().integerValueWithKey(kKeyPenLanguage);
}

void PenSettings::setPenLanguage(qint64 language)
{
    settings().setIntegerValue(language, kKeyPenLanguage);
}

quint64 PenSettings::protocolVersion()
{
    return settings().numberValueWithKey(kKeyProtocolVersion).toULongLong();
}

void PenSettings::setProtocolVersion(quint64 version)
{
    settings().setNumberValue(QVariant(version), kKeyProtocolVersion);
}
