// Requests through the AI service client's serial queue to the loopback service, one after the other
// as the windows send them: the cost of the queue, the checks, the waiting call and the HTTP round trip
// on the loopback interface. A text call (its reply arrives on the main queue) and a mapped call (its
// reply is mapped into a record on the client's callback queue) are measured apart.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

// The loopback service and a data controller pointed at it; the network counts as up.
struct Service {
    Service()
    {
        NetworkReachability::setFlagsProvider(
            [](const NetworkReachability&) { return std::optional<quint32>(NetworkReachabilityFlag::kReachable); });
        CXAIAsistantPreferenceController::setConnectURLLink(peer.baseURL().toString());
        controller = std::make_unique<CXAIAsistantRestDataController>();
        controller->setUserId(QStringLiteral("bench"));
    }
    ~Service()
    {
        controller.reset();
        NetworkReachability::setFlagsProvider({});
    }

    AIServicePeer peer;
    std::unique_ptr<CXAIAsistantRestDataController> controller;
};

template <class Send> void measure(benchmark::State& state, Send send)
{
    Service service;
    for (auto _ : state) {
        std::atomic<bool> done {false};
        std::atomic<bool> failed {false};
        send(*service.controller, done, failed);
        if (!spinEventLoopUntil([&] { return done.load(); }, 30000) || failed) {
            state.SkipWithError("the request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TaskRequest(benchmark::State& state)
{
    measure(state, [](CXAIAsistantRestDataController& controller, std::atomic<bool>& done, std::atomic<bool>& failed) {
        controller.proofreadArticle(
            QStringLiteral("text"), QStringLiteral("en"), [&](const QString&, const ErrorPtr& error) {
                failed = static_cast<bool>(error);
                done = true;
            });
    });
}
BENCHMARK(BM_TaskRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TranslateRequest(benchmark::State& state)
{
    measure(state, [](CXAIAsistantRestDataController& controller, std::atomic<bool>& done, std::atomic<bool>& failed) {
        controller.translateWithUserInput(QStringLiteral("text"), QStringLiteral("ja"),
            [&](const std::shared_ptr<TQTranslationResponse>&, const ErrorPtr& error) {
                failed = static_cast<bool>(error);
                done = true;
            });
    });
}
BENCHMARK(BM_TranslateRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
