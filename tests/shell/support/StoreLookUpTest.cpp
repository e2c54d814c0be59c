/*
 * Points the store origin setting at an HTTP peer on the loopback interface, runs the real update
 * check against it and compares the handler's answer with the one expected. The peer has to listen
 * before the setting is written, and the setting has to be written before the check starts;
 * afterwards it is removed, so that later tests don't ask a peer that is gone. The query for the
 * page of further apps is tested here too, without a request.
 */
#include "shell/support/CXSupportController.h"

#include "foundation/storage/CXSettingsController.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace {

// The answer the handler receives; none when it did not come.
std::optional<bool> lookUp()
{
    // Shared with the handler, which may still come after the wait has given up. It may be called
    // once at most: a second set_value() would throw.
    auto answered = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = answered->get_future();
    CXSupportController::checkForUpdateWithHandler([answered](bool newer) { answered->set_value(newer); });
    // This blocks the thread without running its event loop, so the answer has to come from
    // another thread or before the check returns.
    if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

// What the store answers, and whether this version (2.0.9) is then behind.
struct StoreCase {
    const char* name;
    PeerReply reply;
    bool newer;
};

class StoreLookUp : public ::testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("2.0.9")); }
    void TearDown() override
    {
        CXSettingsController::sharedInstance().removeValueWithKey(CXSupportController::kKeyStoreOrigin);
    }
};

PeerReply storeVersion(const char* version)
{
    return PeerReply::json(QByteArray(R"({"resultCount":1,"results":[{"version":")") + version + R"("}]})");
}

TEST_P(StoreLookUp, NewerOnlyWhenTheStoresVersionIsGreater)
{
    const PeerReply reply = GetParam().reply;
    LoopbackHttpPeer store([reply](const PeerRequest&) { return reply; });
    ASSERT_NE(store.port(), 0);
    CXSettingsController::sharedInstance().setStringValue(
        store.origin().toString(), CXSupportController::kKeyStoreOrigin);
    // A missing answer is nullopt, which equals neither true nor false, so a timeout fails the
    // cases that expect "no" as well.
    EXPECT_EQ(lookUp(), std::optional(GetParam().newer));
    // One request even after the 500 reply: the check doesn't try again.
    ASSERT_EQ(store.requestCount(), 1);
    const PeerRequest request = store.requests().first();
    EXPECT_EQ(request.path, "/lookup");
    EXPECT_EQ(request.query, "bundleId=" + CXSupportController::kStoreBundleIdentifier.toUtf8());
}

// 2.0.10 beats 2.0.9 because 10 > 9 as numbers, though as text "1" sorts before "9". TwoResults
// and ServerError both carry a version above 2.0.9 and still give false: the check wants a single
// result and a successful status.
INSTANTIATE_TEST_SUITE_P(Replies, StoreLookUp,
    ::testing::Values(StoreCase {"GreaterByNumber", storeVersion("2.0.10"), true},
        StoreCase {"Same", storeVersion("2.0.9"), false}, StoreCase {"Older", storeVersion("1.99.99"), false},
        StoreCase {"NoResult", PeerReply::json(R"({"resultCount":0,"results":[]})"), false},
        StoreCase {"TwoResults",
            PeerReply::json(R"({"resultCount":2,"results":[{"version":"9.0"},{"version":"9.1"}]})"), false},
        StoreCase {"NotJson", PeerReply::text("<html>moved</html>"), false},
        StoreCase {"ServerError", PeerReply::json(R"({"resultCount":1,"results":[{"version":"9.0"}]})", 500), false}),
    [](const ::testing::TestParamInfo<StoreCase>& store) { return std::string(store.param.name); });

TEST(StoreLookUpWithoutStore, AnUnreachableStoreAnswersNo)
{
    // The inner block borrows a port from a peer and lets the peer go, which leaves an address
    // where nothing listens.
    quint16 closedPort = 0;
    {
        LoopbackHttpPeer gone([](const PeerRequest&) { return PeerReply::text("x"); });
        closedPort = gone.port();
    }
    CXSettingsController::sharedInstance().setStringValue(
        QStringLiteral("http://127.0.0.1:%1").arg(closedPort), CXSupportController::kKeyStoreOrigin);
    EXPECT_EQ(lookUp(), std::optional(false));
    CXSettingsController::sharedInstance().removeValueWithKey(CXSupportController::kKeyStoreOrigin);
}

TEST(MoreAppsQuery, NamesTheSystemTheProductAndTheMachineUnescaped)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.9-Beta"));
    // The capitals in the name and in "-Beta" must arrive in lower case, and the space must stay a
    // space rather than become %20.
    const QString query = CXSupportController::moreAppsURLParamsWithProductName(QStringLiteral("Lorimel Pad"));
    EXPECT_TRUE(query.startsWith(
        QStringLiteral("WebVer=2&OSType=iOS&OSV=") + CXSupportController::systemVersion() + QStringLiteral("&OSLang=")))
        << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("&Product=lorimel pad&SWV=2.0.9-beta&AppLang=")));
    EXPECT_TRUE(query.contains(QStringLiteral("&Regional=")));
    EXPECT_TRUE(query.endsWith(QStringLiteral("&HWV=") + CXSupportController::deviceModel()));
    EXPECT_TRUE(CXSupportController::moreAppsURLParams().contains(
        QStringLiteral("&Product=") + QCoreApplication::applicationName().toLower() + u'&'));
}

} // namespace
