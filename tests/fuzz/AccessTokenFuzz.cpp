// Feeds arbitrary text to the access token's claims reader, as the data controller reads back the
// token it holds (its expiry included), and, when the bytes are a JSON object, signs them as claims
// and checks that the signed token reads back to the same claims.

#include "aiservice/JsonWebToken.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto claims = JsonWebToken::claims(QString::fromUtf8(bytes)))
        claims->value(QStringLiteral("exp")).toString().toLongLong();

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    const QString token = JsonWebToken::sign(QJsonObject {{"alg", "HS256"}, {"typ", "JWT"}}, document.object(), "key");
    const auto back = JsonWebToken::claims(token);
    if (!back || *back != document.object())
        std::abort();
    return 0;
}
