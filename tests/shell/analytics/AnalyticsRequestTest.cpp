/*
 * Sends analytics events over HTTP to a server on the loopback and checks the request that
 * arrives: its path, the order and encoding of its query, and its user agent. The fixture stores
 * the peer's address as the analytics server and fixes the version and screen size. Each test then
 * sends through a controller and calls onlyRequest, which waits for the shared queue before it
 * looks. The install ID is checked apart, without a server.
 */
#include "foundation/storage/CXSettingsController.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUuid>

namespace {

using Product = LorimelMacMatomoController;

// The analytics server played on the loopback; every request is answered 204.
class AnalyticsRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_peer.port(), 0);
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.0"));
        CXSettingsController::sharedInstance().setStringValue(
            m_peer.origin().toString(), CXMatomoController::kKeyServer);
        CXMatomoController::setEnabled(true);
        // The fractions show that sizes are cut, not rounded: 1440.7 by 900.2 is expected as
        // 1440x900, where rounding would give 1441.
        CXMatomoController::setScreenSize(QSizeF(1440.7, 900.2));
        // The pen ID is static and TearDown leaves it set, so one from an earlier test would add a
        // userId to the end of the query.
        Product::setPenID({});
    }
    void TearDown() override
    {
        CXMatomoController::setScreenSize(std::nullopt);
        CXSettingsController::sharedInstance().removeValueWithKey(CXMatomoController::kKeyServer);
    }

    // The one request that arrived after all queued sends ended.
    PeerRequest onlyRequest()
    {
        // Sending is queued, so counting before the queue is empty could miss a request still on
        // its way.
        CXMatomoController::sharedController().taskQueue().waitUntilAllOperationsAreFinished();
        EXPECT_EQ(m_peer.requestCount(), 1);
        // The count check above does not stop the test; value(0) then gives a default request
        // where indexing an empty list would be invalid.
        return m_peer.requests().value(0);
    }

    // GoogleTest builds a new fixture for each test, so the peer starts with no requests and the
    // count of one holds per test.
    LoopbackHttpPeer m_peer {[](const PeerRequest&) { return PeerReply::text({}, 204); }};
};

TEST_F(AnalyticsRequestTest, ProductEventReachesTheServerInTheSecondForm)
{
    Product::sharedController().sendLogWithFeature(Product::FeatureLaunch);
    const PeerRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/p.php");
    const QByteArray expected = "idsite=15&rec=1&apiv=1&uid=" + CXMatomoController::systemUUID().toUtf8()
        + "&res=1440x900&url=http%3A%2F%2FAiLorimel%2FMac%2Fv3.4.0%2FLaunch%2FOpenAI";
    // Compared whole, so the order of the parameters is fixed too. The address is percent-encoded,
    // with %3A for the colon and %2F for each slash.
    EXPECT_EQ(request.query, expected);
    EXPECT_TRUE(request.header("User-Agent").startsWith("Mozilla/5.0 (macintosh; MAC "));
}

TEST_F(AnalyticsRequestTest, PenIdentifierIsAnEncodedDimension)
{
    // Unencoded, the & would start a new parameter and the + could be read as a space; they must
    // arrive as %26 and %2B.
    Product::setPenID(QStringLiteral("PEN 7&x=1+2"));
    Product::sharedController().sendOCRFeatureLogWithLanguage(QStringLiteral("zh_tw"), Product::DestinationApp);
    const PeerRequest request = onlyRequest();
    EXPECT_TRUE(request.query.contains("&url=http%3A%2F%2FAiLorimel%2FMac%2Fv3.4.0%2FOCR%2Fzh_tw%2FTo_App&"));
    EXPECT_TRUE(request.query.endsWith("&userId=PEN%207%26x%3D1%2B2")) << request.query.constData();
}

TEST_F(AnalyticsRequestTest, AssistantEventUsesTheFirstFormWithItsSite)
{
    CXAIAsistantMatomoController assistant;
    assistant.setUserDefineIDSite(14);
    // The product is set on the shared controller, not on the sending object, and the expected
    // address still carries it.
    CXAIAsistantMatomoController::sharedController().setProductID(QStringLiteral("AiLorimel"));
    // The given name takes the feature's place in the path and the values follow it. The empty one
    // leaves no part, so Children and Formal stand next to each other.
    assistant.sendLogWithFeature(CXAIAsistantMatomoController::FeatureTask, QStringLiteral("AiRewrite"),
        {{QStringLiteral("audience"), QStringLiteral("Children")}, {QStringLiteral("empty"), QString()},
            {QStringLiteral("style"), QStringLiteral("Formal")}});
    const PeerRequest request = onlyRequest();
    EXPECT_EQ(request.path, "/piwik.php");
    EXPECT_TRUE(request.query.startsWith("idsite=14&rec=1&apiv=1&uid="));
    EXPECT_TRUE(request.query.contains("&res=1440x900&lang="));
    EXPECT_TRUE(request.query.endsWith(
        "&url=http%3A%2F%2FAiAssistant%2FAiLorimel%2FMac%2Fv3.4.0%2FAiRewrite%2FChildren%2FFormal"))
        << request.query.constData();
    EXPECT_TRUE(request.header("User-Agent").startsWith("Mozilla/5.0 (Macintosh; MAC "));
}

TEST_F(AnalyticsRequestTest, UnsetSiteSendsToFifteenAndFontSizeFillsThePath)
{
    CXAIAsistantMatomoController assistant;
    assistant.setProductID(QStringLiteral("AiLorimel"));
    // The number becomes the page part, 第二頁 for 2, which stands before the size text.
    assistant.sendLogWithFeature(CXAIAsistantMatomoController::FeatureFontSize, QStringLiteral("Large"), 2);
    const PeerRequest request = onlyRequest();
    EXPECT_TRUE(request.query.startsWith("idsite=15&"));
    const QByteArray path = QByteArray("http://AiLorimel/Mac/v3.4.0/字體大小/第二頁/Large").toPercentEncoding();
    EXPECT_TRUE(request.query.endsWith("&url=" + path)) << request.query.constData();
}

TEST_F(AnalyticsRequestTest, TestServerOverridesHostAndSite)
{
    // The stored server is moved away from the peer, so the request can arrive there only through
    // the override.
    CXSettingsController::sharedInstance().setStringValue(
        QStringLiteral("http://127.0.0.1:9"), CXMatomoController::kKeyServer);
    CXMatomoController::setTestServerWithAddress(m_peer.origin().toString(), 3);
    Product::sharedController().sendLogWithFeature(Product::FeatureShare);
    // The override is static and TearDown does not reset it, so it is cleared here; the request
    // must still show site 3.
    CXMatomoController::setTestServerWithAddress({}, 0);
    const PeerRequest request = onlyRequest();
    EXPECT_TRUE(request.query.startsWith("idsite=3&"));
    EXPECT_TRUE(request.query.endsWith("&url=http%3A%2F%2FAiLorimel%2FMac%2Fv3.4.0%2FShare"));
}

TEST_F(AnalyticsRequestTest, TurnedOffSendsNothing)
{
    CXMatomoController::setEnabled(false);
    Product::sharedController().sendLogWithFeature(Product::FeatureLaunch);
    CXMatomoController::setEnabled(true);
    // The second event is the marker: exactly one request ending in Share shows that Launch was
    // dropped, not held back until sending was turned on again.
    Product::sharedController().sendLogWithFeature(Product::FeatureShare);
    EXPECT_TRUE(onlyRequest().query.endsWith("Share"));
}

TEST(AnalyticsInstallIDTest, InstallIdIsRandomAndKept)
{
    const QString id = CXMatomoController::systemUUID();
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(CXMatomoController::systemUUID(), id);
    // With the stored value gone the next call must make a new ID, so the old one may not live on
    // in memory.
    CXSettingsController::sharedInstance().removeValueWithKey(CXMatomoController::kKeyInstallID);
    EXPECT_NE(CXMatomoController::systemUUID(), id);
}

} // namespace
