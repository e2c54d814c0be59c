#pragma once

// The AI web service's two origins, the regular one and the test one, as settings: the base address
// the AI client uses is one of them with the path "/lorimel", and the chat room pages are served from
// them. The developer switch of the about window moves between the two and accepts nothing else: the
// base address receives the access token with every request.
//
// Class operations only; every one may be called from any thread.

#include <QString>
#include <QUrl>

namespace AIServiceEndpoints {

inline const QString kKeyRegularOrigin = QStringLiteral("SettingKey_AIServiceOrigin");
inline const QString kKeyTestOrigin = QStringLiteral("SettingKey_AIServiceTestOrigin");
inline const QString kDefaultRegularOrigin = QStringLiteral("https://ai.lorimel.example");
inline const QString kDefaultTestOrigin = QStringLiteral("https://ai-test.lorimel.example");
inline const QString kServicePath = QStringLiteral("/lorimel");

QString regularOrigin();
QString testOrigin();
// The origin followed by "/lorimel".
QString regularBaseAddress();
QString testBaseAddress();

// Whether a base address typed by the developer may become the AI client's: the regular or the test
// base address, or an https address on the host of either.
bool isAcceptableBaseAddress(const QString& address);

// "<origin>/room/<room>?token=<token>", the room identifier and the token escaped as URL parts.
QUrl roomPageAddress(const QString& origin, const QString& roomID, const QString& token);

} // namespace AIServiceEndpoints
