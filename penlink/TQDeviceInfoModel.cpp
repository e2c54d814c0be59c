/*
 * Turns the pen's device record into readable text and into a keyed archive, and reads the archive
 * back. Writing and reading share one set of key constants, so changing a key makes existing
 * archives read as if that field were missing. The put helpers leave out absent values; the take
 * helpers accept a missing key but refuse a value of the wrong kind. Absence therefore survives
 * the round trip, while one mistyped field rejects the whole record.
 */
#include "penlink/TQDeviceInfoModel.h"

#include "platform/core/KeyedArchive.h"
#include "platform/core/StringFormat.h"

#include <QVariant>

namespace {

const QString kDevId = QStringLiteral("devId");
const QString kDeviceModel = QStringLiteral("deviceModel");
const QString kFirmwareVer = QStringLiteral("firmwareVer");
const QString kAppVer = QStringLiteral("appVer");
const QString kProtocolVer = QStringLiteral("protocolVer");
const QString kScanLang = QStringLiteral("scanLang");
const QString kRightHand = QStringLiteral("rightHand");

// Tests presence, not value: a rightHand of 0 becomes a valid variant holding 0, and only an unset
// number becomes the invalid variant that stands for a missing field.
QVariant numberArgument(const std::optional<qint64>& number)
{
    return number ? QVariant(*number) : QVariant();
}

void putText(QVariantMap& fields, const QString& key, const QString& text)
{
    // Null means missing; an empty text that is not null is still stored.
    if (!text.isNull())
        fields.insert(key, text);
}

void putNumber(QVariantMap& fields, const QString& key, const std::optional<qint64>& number)
{
    if (number)
        fields.insert(key, *number);
}

// Reads a text field; false when the field is there but holds no text.
bool takeText(const QVariantMap& fields, const QString& key, QString& text)
{
    const auto found = fields.constFind(key);
    // A missing key counts as success and leaves the target untouched, which in a fresh model
    // means null.
    if (found == fields.constEnd())
        return true;
    if (found->typeId() != QMetaType::QString)
        return false;
    text = found->toString();
    return true;
}

// Reads a number field; false when the field is there but holds no number.
bool takeNumber(const QVariantMap& fields, const QString& key, std::optional<qint64>& number)
{
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return true;
    // The stored type is checked before converting because toLongLong() would also turn a text
    // such as "12" into a number. putNumber() writes qint64, which arrives here as LongLong; a
    // Bool is accepted too and becomes 0 or 1.
    switch (found->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        number = found->toLongLong();
        return true;
    default:
        return false;
    }
}

} // namespace

QString TQDeviceInfoModel::description() const
{
    return StringFormat::format(QStringLiteral("<%@: devId: %@, deviceModel: %@, firmwareVer: %@, appVer: %@, "
                                               "protocolVer: %@, scanLang: %@, rightHand:%@>"),
        kClassName, devId.isNull() ? QVariant() : QVariant(devId),
        deviceModel.isNull() ? QVariant() : QVariant(deviceModel),
        firmwareVer.isNull() ? QVariant() : QVariant(firmwareVer), appVer.isNull() ? QVariant() : QVariant(appVer),
        numberArgument(protocolVer), numberArgument(scanLang), numberArgument(rightHand));
}

QByteArray TQDeviceInfoModel::archivedData() const
{
    KeyedArchive::Object object {kClassName, {}};
    putText(object.fields, kDevId, devId);
    putText(object.fields, kDeviceModel, deviceModel);
    putText(object.fields, kFirmwareVer, firmwareVer);
    putText(object.fields, kAppVer, appVer);
    putNumber(object.fields, kProtocolVer, protocolVer);
    putNumber(object.fields, kScanLang, scanLang);
    putNumber(object.fields, kRightHand, rightHand);
    // Texts and integers are always archivable.
    return KeyedArchive::archivedData(object).value_or(QByteArray());
}

std::optional<TQDeviceInfoModel> TQDeviceInfoModel::unarchivedModel(const QByteArray& data)
{
    const std::optional<KeyedArchive::Object> object = KeyedArchive::unarchivedObject(data);
    if (!object || object->className != kClassName)
        return std::nullopt;
    TQDeviceInfoModel model;
    const QVariantMap& fields = object->fields;
    // The chain stops at the first field of the wrong kind, and the partly filled model is
    // dropped, so callers get a complete reading or nothing.
    if (!takeText(fields, kDevId, model.devId) || !takeText(fields, kDeviceModel, model.deviceModel)
        || !takeText(fields, kFirmwareVer, model.firmwareVer) || !takeText(fields, kAppVer, model.appVer)
        || !takeNumber(fields, kProtocolVer, model.protocolVer) || !takeNumber(fields, kScanLang, model.scanLang)
        || !takeNumber(fields, kRightHand, model.rightHand))
        return std::nullopt;
    return model;
}
