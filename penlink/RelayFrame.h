#pragma once

// Reading the frames a relay server sends to the application. A frame is one JSON object in a text
// frame; the reader keeps what the application acts on and drops the rest. "CONNECT_RETURN" is taken
// from any connection; every other frame only when its "ConnectionID" is exactly the client
// identifier the relay gave last, and never before there is one.
//
// A pen message ("SVR_BOARDCAST" with "Request" "DEVICE_SEND_TO_APP") carries the pen's own JSON as
// text, which the pen writes with raw control characters (line breaks of dictated text) inside its
// strings. Those are escaped before the text is parsed, so the text arrives whole; a message that
// still cannot be read counts as a pen message of unknown type.
//
// Pure functions of their input; callable from any thread.

#include "penlink/TQDeviceInfoModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

struct RelayFrame {
    enum class Kind {
        ConnectReturn, // clientID and version
        SendDataReturn, // request and code
        StatusBroadcast, // a pushed pairing status: request and code
        PenMessage, // penType, value and, for the device information, deviceInfo
    };

    Kind kind = Kind::ConnectReturn;
    QString clientID; // "Data" of "CONNECT_RETURN"
    QJsonValue version; // "Version" of "CONNECT_RETURN", as sent (undefined when absent)
    QString request;
    QString code;
    std::optional<qint64> penType; // empty when the pen's message had no readable "Type"
    std::optional<QJsonValue> value; // the pen's "Value"; empty when it sent none
    // The six fields of a device information message (devId empty); empty when "Value" is no object.
    std::optional<TQDeviceInfoModel> deviceInfo;
};

// The frame the text holds; empty when it is dropped (not a JSON object, an unknown command, another
// connection's frame, a pen message whose "Data" is not text).
std::optional<RelayFrame> readRelayFrame(QByteArrayView utf8, const QString& clientID);

// The JSON text with every control character inside a string written as its escape (\n, \r, \t,
// \u00XX); the rest is unchanged, so valid JSON stays the same.
QByteArray escapeControlCharactersInStrings(QByteArrayView json);
