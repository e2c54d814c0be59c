/*
 * Turns one text frame from the relay into a RelayFrame, or into nothing when the frame is to be
 * ignored. readRelayFrame parses the outer object, lets a connection reply through, checks the
 * connection identifier and then sorts by command. A frame from the pen goes on to penMessage,
 * which repairs and parses the JSON text nested in its data. The field helpers are lenient, so a
 * missing or wrongly typed field gives an empty value rather than an error. No state is kept
 * between calls: the caller hands in the client identifier it holds.
 */
#include "penlink/RelayFrame.h"

#include "penlink/PenMessageType.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Malformed text gives a null document, which is no object either, so broken JSON and a top-level
// array end in the same empty result.
std::optional<QJsonObject> parseObject(QByteArrayView utf8)
{
    const QJsonDocument document = QJsonDocument::fromJson(utf8.toByteArray());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// An integer sent as a JSON number or as decimal text; fractions are cut towards zero.
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The limits keep the cast defined; the pen's numbers are small.
        if (!std::isfinite(number) || std::fabs(number) >= 9.0e18)
            return std::nullopt;
        // The cast drops the fraction: 12.9 gives 12 and -3.7 gives -3.
        return static_cast<qint64>(number);
    }
    if (value.isString()) {
        bool ok = false;
        // Text must be a whole number once trimmed: " 42 " gives 42, while "12.9" fails and gives
        // no value.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

QString textValue(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Leaves devId unset; the controller fills it in when it stores the model.
TQDeviceInfoModel deviceInfo(const QJsonObject& value)
{
    TQDeviceInfoModel model;
    model.deviceModel = textValue(value.value(QLatin1String("DeviceModel")));
    model.firmwareVer = textValue(value.value(QLatin1String("FirmwareVer")));
    model.appVer = textValue(value.value(QLatin1String("AppVer")));
    model.protocolVer = integerValue(value.value(QLatin1String("ProtocolVer")));
    model.scanLang = integerValue(value.value(QLatin1String("ScanLang")));
    model.rightHand = integerValue(value.value(QLatin1String("RightHand")));
    return model;
}

RelayFrame penMessage(const QString& data)
{
    RelayFrame frame;
    // Set before parsing, so text that cannot be parsed still comes back as a pen message, with
    // penType and value empty.
    frame.kind = RelayFrame::Kind::PenMessage;
    const std::optional<QJsonObject> message = parseObject(escapeControlCharactersInStrings(data.toUtf8()));
    if (!message)
        return frame;
    frame.penType = integerValue(message->value(QLatin1String("Type")));
    const QJsonValue value = message->value(QLatin1String("Value"));
    if (!value.isUndefined())
        frame.value = value;
    if (frame.penType == static_cast<qint64>(PenMessageType::DeviceInfo) && value.isObject())
        frame.deviceInfo = deviceInfo(value.toObject());
    return frame;
}

} // namespace

std::optional<RelayFrame> readRelayFrame(QByteArrayView utf8, const QString& clientID)
{
    const std::optional<QJsonObject> object = parseObject(utf8);
    if (!object)
        return std::nullopt;
    const QString command = textValue(object->value(QLatin1String("Command")));
    // Tested ahead of the identifier check, because this reply is what brings the identifier the
    // check compares with.
    if (command == QLatin1String("CONNECT_RETURN")) {
        RelayFrame frame;
        frame.clientID = textValue(object->value(QLatin1String("Data")));
        frame.version = object->value(QLatin1String("Version"));
        return frame;
    }

    const QJsonValue connectionID = object->value(QLatin1String("ConnectionID"));
    if (clientID.isEmpty() || !connectionID.isString() || connectionID.toString() != clientID)
        return std::nullopt;
    const QString request = textValue(object->value(QLatin1String("Request")));
    const QString code = textValue(object->value(QLatin1String("Code")));
    if (command == QLatin1String("SENDDATA_RETURN")) {
        RelayFrame frame;
        frame.kind = RelayFrame::Kind::SendDataReturn;
        frame.request = request;
        frame.code = code;
        return frame;
    }
    if (command != QLatin1String("SVR_BOARDCAST"))
        return std::nullopt;
    if (request != QLatin1String("DEVICE_SEND_TO_APP")) {
        RelayFrame frame;
        frame.kind = RelayFrame::Kind::StatusBroadcast;
        frame.request = request;
        frame.code = code;
        return frame;
    }
    const QJsonValue data = object->value(QLatin1String("Data"));
    if (!data.isString())
        return std::nullopt;
    RelayFrame frame = penMessage(data.toString());
    frame.request = request;
    return frame;
}

QByteArray escapeControlCharactersInStrings(QByteArrayView json)
{
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray escaped;
    escaped.reserve(json.size());
    bool inString = false;
    bool afterBackslash = false;
    for (const char c : json) {
        // Unsigned, since a signed char would make the UTF-8 bytes from 0x80 up negative and so
        // take them for control characters.
        const auto byte = static_cast<unsigned char>(c);
        // Outside strings a raw line break is legal white space and is kept as it is.
        if (!inString) {
            inString = c == '"';
            escaped.append(c);
            continue;
        }
        if (byte < 0x20) {
            // An escape begun before a raw control character would swallow it; the backslash then
            // stands for itself.
            if (afterBackslash)
                escaped.append('\\');
            afterBackslash = false;
            switch (c) {
            case '\n':
                escaped.append("\\n");
                break;
            case '\r':
                escaped.append("\\r");
                break;
            case '\t':
                escaped.append("\\t");
                break;
            default:
                escaped.append("\\u00").append(kHex[byte >> 4]).append(kHex[byte & 0xF]);
            }
            continue;
        }
        escaped.append(c);
        // The character after a backslash is used up here, so \" does not end the string, while in
        // \\" the second backslash completes the pair and the quote does end it.
        if (afterBackslash)
            afterBackslash = false;
        else if (c == '\\')
            afterBackslash = true;
        else if (c == '"')
            inString = false;
    }
    return escaped;
}
