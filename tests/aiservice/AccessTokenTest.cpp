/*
 * Checks the access token that CXAIAsistantRestDataController makes: its form, signature and
 * claims, how long it is reused, which key signs it, and that threads asking together get the same
 * one. Two helpers read tokens with Qt's own JSON and HMAC classes, so the signing code is not
 * checked against itself. Each fixture test has its own controller, but the signing key lives in a
 * shared settings object and is removed after the test.
 */
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/JsonWebToken.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

#include <thread>
#include <vector>

namespace {

QJsonObject decodedPart(const QString& part)
{
    // Text that is not a JSON object gives an empty object, so the checks on single claims fail
    // instead of crashing.
    return QJsonDocument::fromJson(QByteArray::fromBase64(part.toLatin1(), QByteArray::Base64UrlEncoding)).object();
}

// Checks the signature the way any HS256 verifier does.
bool verifies(const QString& token, const QString& key)
{
    // The token must have three parts, or the indexing below goes out of range; the first test
    // asserts that before it calls this.
    const QStringList parts = token.split(u'.');
    const QByteArray expected = QMessageAuthenticationCode::hash(
        (parts[0] + u'.' + parts[1]).toUtf8(), key.toUtf8(), QCryptographicHash::Sha256);
    return QByteArray::fromBase64(parts[2].toLatin1(), QByteArray::Base64UrlEncoding) == expected;
}

class AccessTokenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Without this, the key set by SigningKeyIsASetting would stay in the shared settings and
        // sign the tokens of later tests.
        CXAIAsistantPreferenceController::sharedInstance().removeValueWithKey(
            CXAIAsistantPreferenceController::kKeyTokenSigningKey);
    }

    CXAIAsistantRestDataController controller;
};

TEST_F(AccessTokenTest, IsACompactHS256TokenThatVerifiesWithTheKey)
{
    const QString token = controller.jwtToken();
    const QStringList parts = token.split(u'.');
    ASSERT_EQ(parts.size(), 3);
    for (const QString& part : parts) {
        EXPECT_FALSE(part.contains(u'+') || part.contains(u'/') || part.contains(u'=')) << part.toStdString();
    }
    // An HMAC-SHA256 is 32 bytes, or 256 bits; at 6 bits a character that takes 43 characters once
    // the padding is left off.
    EXPECT_EQ(parts[2].size(), 43);
    EXPECT_TRUE(verifies(token, CXAIAsistantPreferenceController::kDefaultTokenSigningKey));
    EXPECT_FALSE(verifies(token, QStringLiteral("another key")));
    EXPECT_EQ(decodedPart(parts[0]), (QJsonObject {{"alg", "HS256"}, {"typ", "JWT"}}));

    const QJsonObject claims = decodedPart(parts[1]);
    // An empty user id must still be present as a text, which the next check settles: a missing
    // claim would also read as an empty string here.
    EXPECT_EQ(claims.value("userId").toString(), QString());
    EXPECT_TRUE(claims.value("userId").isString());
    EXPECT_EQ(claims.value("productName").toString(), QStringLiteral("lorimel"));
    EXPECT_EQ(claims.value("platform").toString(), QStringLiteral("MAC"));
    EXPECT_EQ(claims.value("productVersion").toString(), QStringLiteral("1.0"));
    EXPECT_EQ(claims.value("iss").toString(), QStringLiteral("Halvenor"));
    EXPECT_EQ(claims.value("aud").toString(), QStringLiteral("Halvenor"));
    // The expiry is a text of seconds, in the future.
    ASSERT_TRUE(claims.value("exp").isString());
    EXPECT_GT(claims.value("exp").toString().toLongLong(), QDateTime::currentSecsSinceEpoch() + 3600);
}

TEST_F(AccessTokenTest, IsKeptUntilTheUserChangesOrItRunsOut)
{
    const QString first = controller.jwtToken();
    EXPECT_EQ(controller.jwtToken(), first);
    // The kept token is the one the REST client holds, which lets the test below plant an expired
    // one there.
    EXPECT_EQ(controller.restClientController().accessToken(), first);

    controller.setUserId(QStringLiteral("pen-42"));
    const QString forUser = controller.jwtToken();
    EXPECT_NE(forUser, first);
    EXPECT_EQ(decodedPart(forUser.split(u'.')[1]).value("userId").toString(), QStringLiteral("pen-42"));

    QJsonObject stale = controller.createPayload();
    // The claims are otherwise the current ones, so the expiry ten seconds ago is the reason to
    // renew that this test sets up.
    stale.insert("exp", QString::number(QDateTime::currentSecsSinceEpoch() - 10));
    const QString expired = JsonWebToken::sign(controller.createHeader(), stale, "key");
    controller.restClientController().setAccessToken(expired);
    const QString renewed = controller.jwtToken();
    EXPECT_NE(renewed, expired);
    EXPECT_GT(
        decodedPart(renewed.split(u'.')[1]).value("exp").toString().toLongLong(), QDateTime::currentSecsSinceEpoch());
}

TEST_F(AccessTokenTest, SigningKeyIsASetting)
{
    CXAIAsistantPreferenceController::setTokenSigningKey(QStringLiteral("OperatorKey0123456789"));
    // Signs directly with the key passed in, so no token kept from earlier can hide the setting.
    EXPECT_TRUE(verifies(controller.createJwtToken(CXAIAsistantPreferenceController::tokenSigningKey()),
        QStringLiteral("OperatorKey0123456789")));
}

TEST_F(AccessTokenTest, ThreadsAskingAtOnceGetOneToken)
{
    controller.setUserId(QStringLiteral("u"));
    // Sized before the threads start: each thread writes only its own element, and the elements do
    // not move.
    std::vector<QString> tokens(4);
    std::vector<std::thread> threads;
    for (QString& token : tokens)
        threads.emplace_back([&] { token = controller.jwtToken(); });
    // The tokens may be read only after the joins, which make the threads' writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    for (const QString& token : tokens)
        EXPECT_EQ(token, tokens.front());
}

TEST(JsonWebToken, ClaimsOfSomethingElseAreNone)
{
    // The first text has no dots at all; the second has three parts, but its middle one holds no
    // encoded claims.
    EXPECT_FALSE(JsonWebToken::claims(QStringLiteral("peer-test-token")));
    EXPECT_FALSE(JsonWebToken::claims(QStringLiteral("a.!!!.c")));
    // The bits 11111011 11111111 split into 62, 63 and, filled up with two zero bits, 60: "-", "_"
    // and "8". Plain base64 would give "+/8=", so this covers both replaced characters and the
    // dropped padding.
    EXPECT_EQ(JsonWebToken::base64UrlEncode(QByteArray("\xfb\xff", 2)), QStringLiteral("-_8"));
}

} // namespace
