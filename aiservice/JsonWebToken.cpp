/*
 * Builds HS256 tokens and reads their claims back. Signing writes each JSON object as compact
 * text, encodes it and signs the joined result; reading splits the text, decodes the middle part
 * and parses it, giving nullopt at the first step that fails.
 */
#include "aiservice/JsonWebToken.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QStringList>

namespace JsonWebToken {

QString base64UrlEncode(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sign(const QJsonObject& header, const QJsonObject& claims, const QByteArray& key)
{
    const QString signingInput = base64UrlEncode(QJsonDocument(header).toJson(QJsonDocument::Compact)) + u'.'
        + base64UrlEncode(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray signature
        = QMessageAuthenticationCode::hash(signingInput.toUtf8(), key, QCryptographicHash::Sha256);
    // The signature covers the encoded text, so signingInput must go out unchanged. The 32-byte
    // hash gives 43 characters: 40 for the first 30 bytes and 3 for the last two.
    return signingInput + u'.' + base64UrlEncode(signature);
}

std::optional<QJsonObject> claims(const QString& token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace JsonWebToken
