#pragma once

// What the pen tells about itself (pen message 100), with the device identifier the application
// connected with. Plain data; a copy is a full copy. The numbers are empty when the pen did not send
// them. Kept in the preferences as a keyed archive of class "TQDeviceInfoModel".

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

struct TQDeviceInfoModel {
    QString devId;
    QString deviceModel;
    QString firmwareVer;
    QString appVer;
    std::optional<qint64> protocolVer;
    std::optional<qint64> scanLang; // the pen language number
    std::optional<qint64> rightHand; // 1 right hand, 0 left

    bool operator==(const TQDeviceInfoModel& other) const = default;

    // "<TQDeviceInfoModel: devId: ..., ..., rightHand:...>", "(null)" for a missing field.
    QString description() const;

    // The keyed archive of the seven fields under their own names.
    std::optional<QByteArray> archivedData() const;
    // The record of such an archive; empty when the data is not one, or a field has the wrong type.
    static std::optional<TQDeviceInfoModel> unarchivedModel(const QByteArray& data);
};

Q_DECLARE_METATYPE(TQDeviceInfoModel)
