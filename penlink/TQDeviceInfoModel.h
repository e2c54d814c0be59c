#pragma once

// The device information of the paired pen, as the relay reports it in a pen message of type 100,
// and its keyed archive, which PenSettings keeps as the last paired pen's record. Plain data:
// copies are independent.

#include <QByteArray>
#include <QString>

#include <optional>

struct TQDeviceInfoModel {
    static inline const QString kClassName = QStringLiteral("TQDeviceInfoModel");

    QString devId; // the identifier the relay client connected with
    QString deviceModel;
    QString firmwareVer;
    QString appVer;
    std::optional<qint64> protocolVer;
    std::optional<qint64> scanLang; // the pen language number
    std::optional<qint64> rightHand; // 1 right hand, 0 left

    bool operator==(const TQDeviceInfoModel& other) const = default;

    // "<TQDeviceInfoModel: devId: %@, deviceModel: %@, firmwareVer: %@, appVer: %@, protocolVer: %@,
    // scanLang: %@, rightHand:%@>", a missing field as "(null)".
    QString description() const;

    // The seven fields under their own names as coder keys; a missing field is left out.
    QByteArray archivedData() const;
    // The record of an archive; empty when the data is no archive of this class or a field has the
    // wrong kind (a text where a number belongs, or the reverse).
    static std::optional<TQDeviceInfoModel> unarchivedModel(const QByteArray& data);
};
