#pragma once

// The addresses the pairing window shows: the download QR code leads the phone to the AI service's
// app-store redirect, on the service's test origin while the relay's test server is chosen, else on
// the origin of the configured service URL. The test service URL is a setting.
//
// Every function may be called from any thread.

#include <QString>
#include <QUrl>

namespace PairingEndpoints {

inline const QString kKeyTestServiceURL = QStringLiteral("PairingEndpoints_TestServiceURL");
inline const QString kDefaultTestServiceURL = QStringLiteral("https://ai-test.lorimel.example/lorimel");
inline const QString kDownloadFormat = QStringLiteral("/redirect/appStore?connectionId=%@");

QString testServiceURL();
// Scheme, host and port of the service URL in use for the download code.
QString downloadOrigin();
// The download QR text for a hub connection identifier (percent-encoded into the query).
QString downloadQRText(const QString& connectionID);

} // namespace PairingEndpoints
