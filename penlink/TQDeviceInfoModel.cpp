#include "penlink/TQDeviceInfoModel.h"

#include "platform/core/KeyedArchive.h"
#include "platform/core/StringFormat.h"

#include <QVariant>

namespace {

const QString kClassName = QStringLiteral("TQDeviceInfoModel");

QVariant numberOrNil(const std::optional<qint64>& number)
{
    return number ? QVariant(*number) : QVariant();
}

// A text field: absent or a text; anything else makes the archive unreadable.
bool readText(const QVariantMap& fields, const QString& key, QString& out)
{
    const QVariant value = fields.value(key);
    if (!value.isValid())
        return true;
    if (value.typeId() != QMetaType::QString)
        return false;
    out = value.toString();
    return true;
}

bool readNumber(const QVariantMap& fields, const QString& key, std::optional<qint64>& out)
{
    const QVariant value = fields.value(key);
    if (!value.isValid())
        return true;
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::ULongLong)
        return false;
    out = value.toLongLong();
    return true;
}

} // namespace

QString TQDeviceInfoModel::description() const
{
    const auto text = [](const QString& value) { return value.isNull() ? QVariant() : QVariant(value); };
    return StringFormat::format(QStringLiteral("<%@: devId: %@, deviceModel: %@, firmwareVer: %@, appVer: %@, "
                                               "protocolVer: %@, scanLang: %@, rightHand:%@>"),
        kClassName, text(devId), text(deviceModel), text(firmwareVer), text(appVer), numberOrNil(protocolVer),
        numberOrNil(scanLang), numberOrNil(rightHand));
}

std::optional<QByteArray> TQDeviceInfoModel::archivedData() const
{
    KeyedArchive::Object object {kClassName, {}};
    const auto putText = [&](const QString& key, const QString& value) {
        if (!value.isNull())
            object.fields.insert(key, value);
    };
    const auto putNumber = [&](const QString& key, const std::optional<qint64>& value) {
        if (value)
            object.fields.insert(key, *value);
    };
    putText(QStringLiteral("devId"), devId);
    putText(QStringLiteral("deviceModel"), deviceModel);
    putText(QStringLiteral("firmwareVer"), firmwareVer);
    putText(QStringLiteral("appVer"), appVer);
    putNumber(QStringLiteral("protocolVer"), protocolVer);
    putNumber(QStringLiteral("scanLang"), scanLang);
    putNumber(QStringLiteral("rightHand"), rightHand);
    return KeyedArchive::archivedData(object);
}

std::optional<TQDeviceInfoModel> TQDeviceInfoModel::unarchivedModel(const QByteArray& data)
{
    const std::optional<KeyedArchive::Object> object = KeyedArchive::unarchivedObject(data);
    if (!object || object->className != kClassName)
        return std::nullopt;
    const QVariantMap& fields = object->fields;
    TQDeviceInfoModel model;
    const bool readable = readText(fields, QStringLiteral("devId"), model.devId)
        && readText(fields, QStringLiteral("deviceModel"), model.deviceModel)
        && readText(fields, QStringLiteral("firmwareVer"), model.firmwareVer)
        && readText(fields, QStringLiteral("appVer"), model.appVer)
        && readNumber(fields, QStringLiteral("protocolVer"), model.protocolVer)
        && readNumber(fields, QStringLiteral("scanLang"), model.scanLang)
        && readNumber(fields, QStringLiteral("rightHand"), model.rightHand);
    if (!readable)
        return std::nullopt;
    return model;
}
