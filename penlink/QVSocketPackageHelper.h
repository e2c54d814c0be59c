#pragma once

// The request frames the application sends to a relay server, as JSON objects that the caller
// serialises compactly and sends as one text frame. Every request holds exactly "ClientType"
// ("APP"), "Command", "ConnectionID" and "Data". Commands to the pen travel inside "SENDDATA" as
// "APP_SEND_TO_DEVICE", the pen command serialised to JSON text.
//
// The endpoints and the access text the relay expects are settings whose defaults stand for the
// operator's hosts and the agreed text. Class operations only; callable from any thread.

#include <QJsonObject>
#include <QString>
#include <QUrl>

class QVSocketPackageHelper {
public:
    // The operator's general message relay; the pen relay's pair is TQSocketPackageHelper's.
    static inline const QString kKeyServerURL = QStringLiteral("QVSocketPackageHelper_ServerURL");
    static inline const QString kKeyTestServerURL = QStringLiteral("QVSocketPackageHelper_TestServerURL");
    static inline const QString kDefaultServerURL = QStringLiteral("wss://relay.lorimel.example/ExchangeHub");
    static inline const QString kDefaultTestServerURL = QStringLiteral("wss://relay-test.lorimel.example/ExchangeHub");

    static inline const QString kKeyAccessText = QStringLiteral("QVSocketPackageHelper_AccessText");
    static inline const QString kDefaultAccessText = QStringLiteral("tarnwick_ntf_hub_sign_verifier_908176254");

    static QUrl serverURL();
    static QUrl testServerURL();
    static QString accessText();

    // "CONNECT" with an empty "ConnectionID" and the access text as "Data".
    static QJsonObject registerCommand();
    // "APP_FIND", "APP_PAIR" (each with an empty "Data" beside "Id") and "APP_LONG_POOLING" (only "Id").
    static QJsonObject findCommand(const QString& deviceID, const QString& connectionID);
    static QJsonObject bindCommand(const QString& deviceID, const QString& connectionID);
    static QJsonObject keepAliveCommand(const QString& deviceID, const QString& connectionID);

    // "APP_SEND_TO_DEVICE" carrying the pen command as compact JSON text.
    static QJsonObject packageDictWithData(
        const QJsonObject& command, const QString& deviceID, const QString& connectionID);
    // Pen commands 100 (device information), 101 (battery), 102 (language) and 103 (holding hand).
    static QJsonObject getDeviceInfoCommand(const QString& deviceID, const QString& connectionID);
    static QJsonObject getBatteryInfoCommand(const QString& deviceID, const QString& connectionID);
    static QJsonObject setLanguageCommand(qint64 language, const QString& deviceID, const QString& connectionID);
    static QJsonObject setHoldingModeCommand(bool rightHand, const QString& deviceID, const QString& connectionID);

protected:
    // The URL stored under the key, else the default.
    static QUrl endpoint(const QString& key, const QString& defaultURL);
};
