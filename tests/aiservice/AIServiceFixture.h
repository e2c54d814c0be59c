#pragma once

// What the tests of the AI service client share: the loopback service, the service URL pointing at it,
// the network switchable, and waiting for completions while the main loop keeps turning (text calls
// deliver their replies there).

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Error.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

class AIServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        NetworkReachability::setFlagsProvider([this](const NetworkReachability&) {
            return std::optional<quint32>(online ? NetworkReachabilityFlag::kReachable : 0u);
        });
        CXAIAsistantPreferenceController::setConnectURLLink(peer.baseURL().toString());
    }
    void TearDown() override
    {
        NetworkReachability::setFlagsProvider({});
        CXAIAsistantPreferenceController::sharedInstance().removeValueWithKey(
            CXAIAsistantPreferenceController::kKeyAPIConnectURL);
    }

    QList<PeerRequest> requestsTo(const QByteArray& path) const { return peer.requestsTo(path); }

    // Points the shared client at the loopback service and, given one, signs in the user id, as the
    // windows' tests need it.
    void pointClientAtPeer(const QString& userId = {})
    {
        CXAIAsistantRestDataController& client = CXAIAsistantRestDataController::shareDataController();
        std::atomic<bool> moved = false;
        ErrorPtr failure;
        client.changeURLAddress(peer.baseURL().toString(), [&](const ErrorPtr& error) {
            failure = error;
            moved = true;
        });
        ASSERT_TRUE(spinEventLoopUntil([&] { return moved.load(); }));
        ASSERT_EQ(failure, nullptr);
        if (!userId.isEmpty())
            client.setUserId(userId);
    }

    AIServicePeer peer;
    std::atomic<bool> online {true};
};

// A completion's outcome, filled on whichever thread it runs.
template <class Reply> struct Outcome {
    std::atomic<bool> done {false};
    std::atomic<bool> onMainThread {false};
    Reply reply {};
    ErrorPtr error;

    auto handler()
    {
        return [this](const Reply& replied, const ErrorPtr& failed) {
            reply = replied;
            error = failed;
            onMainThread = MainQueue::isMainThread();
            done = true;
        };
    }
    bool wait()
    {
        return spinEventLoopUntil([this] { return done.load(); });
    }
};

// Runs a blocking call on a thread of its own while the main loop turns, as the waiting calls need.
template <class Call> void runOffMainThread(Call call)
{
    std::atomic<bool> finished {false};
    std::thread worker([&] {
        call();
        finished = true;
    });
    EXPECT_TRUE(spinEventLoopUntil([&] { return finished.load(); }, std::chrono::seconds(60)))
        << "the call did not return";
    worker.join();
}
