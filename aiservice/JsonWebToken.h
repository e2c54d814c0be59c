#pragma once

// The compact form of a JSON Web Token signed with HMAC-SHA256 ("HS256"): the header and the claims
// written as compact JSON, each part in unpadded URL-safe Base64, joined by ".". The key is a secret:
// nothing here writes it anywhere.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace JsonWebToken {

// Base64 with "-" for "+", "_" for "/" and no "=" padding.
QString base64UrlEncode(const QByteArray& bytes);

// "<header>.<claims>.<signature>", the signature (43 characters) over the first two parts.
QString sign(const QJsonObject& header, const QJsonObject& claims, const QByteArray& key);

// The claims of a token in compact form, unverified; nullopt when the text is not such a token.
std::optional<QJsonObject> claims(const QString& token);

} // namespace JsonWebToken
