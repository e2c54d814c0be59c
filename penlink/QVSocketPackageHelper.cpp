/*
 * Builds the JSON objects meant for the relay and supplies its addresses and access text; sending
 * is left to the caller. The commands all end in request(), which gives them the same four outer
 * fields. Those that concern a pen pass through sendData, which nests the request name and the
 * device part under Data. A message for the pen itself is wrapped once more: packageDictWithData
 * turns it into text that the relay request carries as a string.
 */
#include "penlink/QVSocketPackageHelper.h"

#include "foundation/storage/CXSettingsController.h"
#include "penlink/PenMessageType.h"

#include <QJsonDocument>

namespace {

QJsonObject request(const QString& command, const QString& connectionID, const QJsonValue& data)
{
    return QJsonObject {
        {QStringLiteral("ClientType"), QStringLiteral("APP")},
        {QStringLiteral("Command"), command},
        {QStringLiteral("ConnectionID"), connectionID},
        {QStringLiteral("Data"), data},
    };
}

QJsonObject sendData(const QString& name, const QJsonObject& deviceConnect, const QString& connectionID)
{
    return request(QStringLiteral("SENDDATA"), connectionID,
        QJsonObject {{QStringLiteral("Request"), name}, {QStringLiteral("DeviceConnect"), deviceConnect}});
}

QJsonObject deviceRequest(
    const QString& name, const QString& deviceID, const QString& data, const QString& connectionID)
{
    return sendData(name, QJsonObject {{QStringLiteral("Id"), deviceID}, {QStringLiteral("Data"), data}}, connectionID);
}

// The cast is needed because an enum class does not convert to a JSON number by itself.
QJsonObject penCommand(PenMessageType type)
{
    return QJsonObject {{QStringLiteral("Type"), static_cast<qint64>(type)}};
}

// Reads the store on each call, so a changed setting counts from the next call. Only an empty text
// selects the default; a stored address that does not parse is still used and gives an invalid
// QUrl.
QString storedText(const QString& key, const QString& defaultValue)
{
    const QString stored = CXSettingsController::sharedInstance().stringValueWithKey(key);
    return stored.isEmpty() ? defaultValue : stored;
}

} // namespace

QUrl QVSocketPackageHelper::endpoint(const QString& key, const QString& defaultURL)
{
    return QUrl(storedText(key, defaultURL));
}

QUrl QVSocketPackageHelper::serverURL()
{
    return endpoint(kKeyServerURL, kDefaultServerURL);
}

QUrl QVSocketPackageHelper::testServerURL()
{
    return endpoint(kKeyTestServerURL, kDefaultTestServerURL);
}

QString QVSocketPackageHelper::accessText()
{
    return storedText(kKeyAccessText, kDefaultAccessText);
}

// Takes no connection identifier; the field is still present as an empty string, and Data holds
// the plain access text instead of an object.
QJsonObject QVSocketPackageHelper::registerCommand()
{
    return request(QStringLiteral("CONNECT"), QString(), accessText());
}

QJsonObject QVSocketPackageHelper::findCommand(const QString& deviceID, const QString& connectionID)
{
    return deviceRequest(QStringLiteral("APP_FIND"), deviceID, QString(), connectionID);
}

QJsonObject QVSocketPackageHelper::bindCommand(const QString& deviceID, const QString& connectionID)
{
    return deviceRequest(QStringLiteral("APP_PAIR"), deviceID, QString(), connectionID);
}

// Unlike find and pair, which send an empty Data text, this request has no Data field in
// DeviceConnect.
QJsonObject QVSocketPackageHelper::keepAliveCommand(const QString& deviceID, const QString& connectionID)
{
    return sendData(QStringLiteral("APP_LONG_POOLING"), QJsonObject {{QStringLiteral("Id"), deviceID}}, connectionID);
}

QJsonObject QVSocketPackageHelper::packageDictWithData(
    const QJsonObject& command, const QString& deviceID, const QString& connectionID)
{
    // The command travels as a string inside the outer JSON, so its quotes are escaped when the
    // whole object is serialised. For the battery request the text is {"Type":101}.
    const QString text = QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
    return deviceRequest(QStringLiteral("APP_SEND_TO_DEVICE"), deviceID, text, connectionID);
}

QJsonObject QVSocketPackageHelper::getDeviceInfoCommand(const QString& deviceID, const QString& connectionID)
{
    return packageDictWithData(penCommand(PenMessageType::DeviceInfo), deviceID, connectionID);
}

QJsonObject QVSocketPackageHelper::getBatteryInfoCommand(const QString& deviceID, const QString& connectionID)
{
    return packageDictWithData(penCommand(PenMessageType::Battery), deviceID, connectionID);
}

QJsonObject QVSocketPackageHelper::setLanguageCommand(
    qint64 language, const QString& deviceID, const QString& connectionID)
{
    QJsonObject command = penCommand(PenMessageType::SetLanguage);
    // Language 301 gives {"Type":102,"Value":301}; the number is passed on unchecked.
    command.insert(QStringLiteral("Value"), language);
    return packageDictWithData(command, deviceID, connectionID);
}

QJsonObject QVSocketPackageHelper::setHoldingModeCommand(
    bool rightHand, const QString& deviceID, const QString& connectionID)
{
    QJsonObject command = penCommand(PenMessageType::HoldingHand);
    // Sent as the number 1 or 0; inserting the bool itself would put true or false in the JSON.
    command.insert(QStringLiteral("Value"), rightHand ? 1 : 0);
    return packageDictWithData(command, deviceID, connectionID);
}
