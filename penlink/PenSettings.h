#pragma once

// The pen link's settings: the identifier this computer pairs under and the last paired pen's, the
// pen's record and recognition language as the relay last reported them, its battery level, the
// switch to the relay's test host and the protocol version the pen must speak. Keys and stored forms
// are the ones every earlier version wrote, so an existing settings file reads back unchanged.
//
// Class operations only, over the shared settings store; every one may be called from any thread
// except setDefaultPreference, which runs once on the main thread at start-up. The application's own
// preferences derive from this class and register its defaults with theirs.
//
// Integers answer CXSettingsController::kNoIntegerValue (-99) when nothing is stored and the key has
// no default. Setters marked "removes" remove the key for an empty or null text, so the getter then
// answers null.

#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQDeviceInfoModel.h"

#include <QString>

#include <optional>

class PenSettings : public CXSettingsController {
public:
    static inline const QString kKeyConnectedDongleID = QStringLiteral("SettingKey_ConnectedDongleID");
    static inline const QString kKeyCurrentDeviceID = QStringLiteral("SettingKey_CurrentDeviceID");
    static inline const QString kKeyConnectionByTestSocketServer = QStringLiteral("KeyConnectionByTestSocketServer");
    static inline const QString kKeyDeviceInfoModel = QStringLiteral("KeyNameTQDeviceInfoModel");
    static inline const QString kKeyBatteryCapacity = QStringLiteral("KeyNameBatteryCapacity");
    static inline const QString kKeyPenLanguage = QStringLiteral("KeyNamePenLanguage");
    static inline const QString kKeyProtocolVersion = QStringLiteral("SettingKey_ProtocolVersion");

    static constexpr qint64 kDefaultPenLanguage = 3;
    static constexpr qint64 kDefaultProtocolVersion = 3;

    // Registers the defaults of the pen language and the protocol version, and forces a stored protocol
    // version other than 0, 3 and 9999 (the versions the about window's developer menu offers) back to 3.
    static void setDefaultPreference();

    // The identifier of the last paired pen.
    static QString connectDongleID();
    static void setConnectDongleID(const QString& id); // removes
    // The identifier this computer pairs under (the pairing QR code's device_id).
    static QString currentDeviceID();
    static void setCurrentDeviceID(const QString& id); // removes
    static bool connectionByTestSocketServer();
    static void setConnectionByTestSocketServer(bool test);
    // Empty when nothing is stored or the stored data is not a record's archive.
    static std::optional<TQDeviceInfoModel> connectedDeviceInfoModel();
    static void setConnectedDeviceInfoModel(const std::optional<TQDeviceInfoModel>& model); // none removes
    static qint64 batteryCapacity();
    static void setBatteryCapacity(qint64 capacity);
    static qint64 penLanguage();
    static void setPenLanguage(qint64 language);
    static quint64 protocolVersion();
    static void setProtocolVersion(quint64 version);

protected:
    // Stores the text, or removes the key for an empty or null text; for the text setters of this class
    // and of the preferences that derive from it.
    static void setTextOrRemove(const QString& text, const QString& key);
};
