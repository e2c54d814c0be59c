#pragma once

// Shared by the online engine tests: every site's origin pointed at one loopback web peer, every host
// reachable, and a way to make the engines' blocking calls off the main thread while the main thread
// turns its event loop (page work and main-queue blocks run there).

#include "dictionary/online/OnlineEngineHosts.h"
#include "foundation/storage/CXSettingsController.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/WebPagePeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

class OnlineEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_peer.origin().port(), 0);
        const QString origin = m_peer.origin().toString();
        for (const QString& key : {OnlineEngineHosts::kKeyGoogleTranslate, OnlineEngineHosts::kKeyBaiduTranslator,
                 OnlineEngineHosts::kKeyYahooJapanDictionary, OnlineEngineHosts::kKeyYahooTaiwanDictionary})
            CXSettingsController::sharedInstance().setStringValue(origin, key);
        NetworkReachability::setFlagsProvider(
            [](const NetworkReachability&) -> std::optional<quint32> { return NetworkReachabilityFlag::kReachable; });
    }

    void TearDown() override { NetworkReachability::setFlagsProvider({}); }

    // Runs the call on a thread of its own and turns the main event loop until it has answered.
    template <typename Call> static auto offMainThread(Call call)
    {
        auto answer = std::async(std::launch::async, std::move(call));
        const bool done
            = spinEventLoopUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                std::chrono::seconds(90));
        EXPECT_TRUE(done) << "the call did not answer";
        return answer.get();
    }

    WebPagePeer m_peer;
};
