#pragma once

// The application's preferences that the pen link reads and writes, in the application's settings
// under the keys the rest of the application shares. Registering their defaults belongs to the
// application's start-up. Callable from any thread.

#include "penlink/TQDeviceInfoModel.h"

#include <QString>

#include <optional>

namespace PenLinkPreferences {

inline const QString kKeyConnectedDongleID = QStringLiteral("SettingKey_ConnectedDongleID");
inline const QString kKeyConnectionByTestSocketServer = QStringLiteral("KeyConnectionByTestSocketServer");
inline const QString kKeyDeviceInfoModel = QStringLiteral("KeyNameTQDeviceInfoModel");
inline const QString kKeyPenLanguage = QStringLiteral("KeyNamePenLanguage");
inline const QString kKeyProtocolVersion = QStringLiteral("SettingKey_ProtocolVersion");
inline const QString kKeyBatteryCapacity = QStringLiteral("KeyNameBatteryCapacity");

// The identifier of the last paired pen; an empty text removes it.
QString connectDongleID();
void setConnectDongleID(const QString& deviceID);

// Whether the relay link uses the test endpoints (no when unset).
bool connectionByTestSocketServer();
void setConnectionByTestSocketServer(bool useTestServer);

// The last connected pen's device information; none removes it. A stored value that is not such a
// record reads as none.
std::optional<TQDeviceInfoModel> connectedDeviceInfoModel();
void setConnectedDeviceInfoModel(const std::optional<TQDeviceInfoModel>& model);

// The pen's recognition language number.
qint64 penLanguage();
void setPenLanguage(qint64 language);

// The relay protocol version expected of the pen (unset reads 0).
quint64 protocolVersion();
void setProtocolVersion(quint64 version);

qint64 batteryCapacity();
void setBatteryCapacity(qint64 capacity);

} // namespace PenLinkPreferences
