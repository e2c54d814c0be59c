// A keystroke in the translation panel to its translation request at the service, without the
// panel's 0.5-second pause: from the key press sent to the source view, through the text's limit
// check, the trimming, the view model and the AI client's queue, to the loopback service reading
// the request. The pause is left out by running the delayed translation at once after the key. The
// reference, in the same loop against the same service, is the AI client's own translation request
// of the same text, from the call to the service reading it. Both requests must carry the same
// text; `ratio` is ours over the reference's (median of wall-clock times).
//
// Its entry is WindowBenchMain.cpp: the panel needs a QApplication (offscreen).

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "bench/LoopbackAIClient.h"
#include "bench/Median.h"
#include "platform/system/NetworkReachability.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/LoopbackHttpPeer.h"
#include "translation/panel/ORVXTranslationWindowController.h"
#include "translation/panel/TranslationViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// The service: answers every translation, keeping when the request was read and its body.
struct Service {
    Service()
        : peer([this](const PeerRequest& request) {
            {
                std::lock_guard lock(mutex);
                body = request.body;
            }
            arrived.store(Clock::now().time_since_epoch().count());
            return PeerReply::json(R"({"status":200,"message":"OK","data":"translated"})");
        })
    {
        pointAIClientAt(peer);
        PreferenceController::setConnectDongleID(QStringLiteral("bench"));
        PreferenceController::setPenLanguage(3);
        PreferenceController::setTranslationLangaugeID(QStringLiteral("de"));
    }
    ~Service() { NetworkReachability::setFlagsProvider({}); }

    // Turns the event loop until a request newer than `since` was read; its arrival time.
    Clock::time_point waitForRequest(Clock::rep since)
    {
        while (arrived.load() == since)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return Clock::time_point(Clock::duration(arrived.load()));
    }
    QByteArray lastBody()
    {
        std::lock_guard lock(mutex);
        return body;
    }

    std::atomic<Clock::rep> arrived {0};
    std::mutex mutex; // guards body
    QByteArray body;
    LoopbackHttpPeer peer;
};

void waitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// One key into the panel's source view until its translation request is read; the seconds taken.
double keyToRequest(Service& service, TranslationViewController& panel, QChar key)
{
    const Clock::rep before = service.arrived.load();
    const Clock::time_point pressed = Clock::now();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
    QApplication::sendEvent(panel.sourceTextView(), &press);
    // The pause after the last key, left out.
    panel.translateTextWithSourceTextViewText();
    const Clock::time_point read = service.waitForRequest(before);
    waitUntil([&] { return !panel.isTranslationPending(); });
    return std::chrono::duration<double>(read - pressed).count();
}

// The AI client's own request of the same text.
double clientRequest(Service& service, const QString& text)
{
    const Clock::rep before = service.arrived.load();
    std::atomic<bool> answered = false;
    const Clock::time_point called = Clock::now();
    CXAIAsistantRestDataController::shareDataController().translateWithUserInput(text, QStringLiteral("de"),
        [&](const std::shared_ptr<TQTranslationResponse>&, const ErrorPtr&) { answered = true; });
    const Clock::time_point read = service.waitForRequest(before);
    waitUntil([&] { return answered.load(); });
    return std::chrono::duration<double>(read - called).count();
}

void BM_PanelKeystrokeToTranslationRequest(benchmark::State& state)
{
    Service service;
    ORVXTranslationWindowController window;
    window.show();
    TranslationViewController& panel = window.translationViewController();
    panel.onClickTranslateButton(nullptr);
    if (panel.layoutMode() != TranslationViewController::LayoutTranslation) {
        state.SkipWithError("the panel did not open its translation layout");
        return;
    }
    keyToRequest(service, panel, QLatin1Char('H'));
    const QByteArray ours = service.lastBody();
    clientRequest(service, panel.sourceTextView()->toPlainText());
    if (ours != service.lastBody()) {
        state.SkipWithError("the panel asked for another text than the client's own request");
        return;
    }
    std::vector<double> panelTimes;
    std::vector<double> clientTimes;
    for (auto _ : state) {
        panelTimes.push_back(keyToRequest(service, panel, QLatin1Char('a')));
        clientTimes.push_back(clientRequest(service, panel.sourceTextView()->toPlainText()));
    }
    state.counters["us_panel"] = median(panelTimes) * 1e6;
    state.counters["us_client"] = median(clientTimes) * 1e6;
    state.counters["ratio"] = median(panelTimes) / median(clientTimes);
}
BENCHMARK(BM_PanelKeystrokeToTranslationRequest)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
