/*
 * Reads and writes the pen link's preferences straight through the shared settings controller and
 * keeps no copy, so a read returns what the store holds at that moment. The keys have the same
 * text as their counterparts in PenSettings, so both work on the same stored values, and a changed
 * key or stored form must change in both. The functions need no order of calls among themselves.
 */
#include "penlink/PenLinkPreferences.h"

#include "foundation/storage/CXSettingsController.h"

namespace PenLinkPreferences {
namespace {

CXSettingsController& settings()
{
    return CXSettingsController::sharedInstance();
}

} // namespace

QString connectDongleID()
{
    return settings().stringValueWithKey(kKeyConnectedDongleID);
}

void setConnectDongleID(const QString& deviceID)
{
    if (deviceID.isEmpty())
        settings().removeValueWithKey(kKeyConnectedDongleID);
    else
        settings().setStringValue(deviceID, kKeyConnectedDongleID);
}

bool connectionByTestSocketServer()
{
    return settings().numberValueWithKey(kKeyConnectionByTestSocketServer).toBool();
}

void setConnectionByTestSocketServer(bool useTestServer)
{
    settings().setNumberValue(QVariant(useTestServer), kKeyConnectionByTestSocketServer);
}

std::optional<TQDeviceInfoModel> connectedDeviceInfoModel()
{
    const QByteArray data = settings().dataValueWithKey(kKeyDeviceInfoModel);
    // Only null data counts as nothing stored; data that is present but empty still goes to
    // unarchivedModel.
    if (data.isNull())
        return std::nullopt;
    return TQDeviceInfoModel::unarchivedModel(data);
}

void setConnectedDeviceInfoModel(const std::optional<TQDeviceInfoModel>& model)
{
    if (!model) {
        settings().removeValueWithKey(kKeyDeviceInfoModel);
        return;
    }
    if (const std::optional<QByteArray> data = model->archivedData())
        settings().setDataValue(*data, kKeyDeviceInfoModel);
}

qint64 penLanguage()
{
    return settings().integerValueWithKey(kKeyPenLanguage);
}

void setPenLanguage(qint64 language)
{
    settings().setIntegerValue(language, kKeyPenLanguage);
}

quint64 protocolVersion()
{
    return settings().numberValueWithKey(kKeyProtocolVersion).toULongLong();
}

void setProtocolVersion(quint64 version)
{
    // Stored as a number value and not through setIntegerValue, so the QVariant keeps the unsigned
    // type that the getter reads with toULongLong.
    settings().setNumberValue(QVariant(version), kKeyProtocolVersion);
}

qint64 batteryCapacity()
{
    return settings().integerValueWithKey(kKeyBatteryCapacity);
}

void setBatteryCapacity(qint64 capacity)
{
    settings().setIntegerValue(capacity, kKeyBatteryCapacity);
}

} // namespace PenLinkPreferences
