// The first piece of an AI answer on screen: from the moment the loopback service hands its reply to
// the socket to the answer window's first paint that shows the piece, through the AI client's queue,
// the reader of the event stream, the hop to the main thread and the text view. The reference, in the
// same loop against the same service, is the AI client's own delivery of that reply to a completion
// handler. Both read the same reply, and the piece the window shows is compared with the reply's first
// piece before timing. `ratio` is ours over the reference's (median of wall-clock times).
//
// Its entry is WindowBenchMain.cpp: the window needs a QApplication (offscreen).

#include "aiservice/AIAsistantTitleKeys.h"
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "assistant/CXAIAsistantResponseWindowController.h"
#include "bench/LoopbackAIClient.h"
#include "bench/Median.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTextEdit>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

const QString kFirstPiece = QStringLiteral("The sky looks blue because air scatters short waves most. ");

// The service: every request is answered with the same stream, and the moment the reply goes to the
// socket is kept.
struct Service {
    Service()
        : peer([this](const PeerRequest&) {
            PeerReply reply = AIServicePeer::streamReply({{200, kFirstPiece}, {200, QStringLiteral("The end.")}});
            answered.store(Clock::now().time_since_epoch().count());
            return reply;
        })
    {
        pointAIClientAt(peer);
        CXAIAsistantPreferenceController::saveAskByAIWithUserInput(QStringLiteral("Why is the sky blue?"),
            AIAsistantTitleKeys::localizedTitle(QStringLiteral("MLS_English")),
            AIAsistantTitleKeys::localizedTitle(QStringLiteral("MLS_ShortTerm")),
            AIAsistantTitleKeys::localizedTitle(QStringLiteral("MLS_KidFriendly")));
    }
    ~Service() { NetworkReachability::setFlagsProvider({}); }

    double secondsSinceAnswered(Clock::time_point now) const
    {
        return std::chrono::duration<double>(now - Clock::time_point(Clock::duration(answered.load()))).count();
    }

    std::atomic<Clock::rep> answered {0};
    LoopbackHttpPeer peer;
};

// Counts the text view's paints once it holds text.
class FirstPaint : public QObject {
public:
    FirstPaint(QTextEdit* view, QEventLoop& loop)
        : m_view(view)
        , m_loop(loop)
    {
        view->viewport()->installEventFilter(this);
    }
    Clock::time_point at;
    QString shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_view->toPlainText().isEmpty() && shown.isEmpty()) {
            m_view->viewport()->removeEventFilter(this);
            static_cast<QWidget*>(watched)->repaint(); // the paint itself, done before the time is taken
            at = Clock::now();
            shown = m_view->toPlainText();
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    QTextEdit* m_view;
    QEventLoop& m_loop;
};

// One answer window from open to its first painted piece; the seconds since the reply was sent, and
// the piece shown.
double firstPieceOnScreen(Service& service, QString* shown)
{
    QEventLoop loop;
    std::unique_ptr<CXAIAsistantResponseWindowController> window(
        CXAIAsistantResponseWindowController::openAIAsistantResponseWindowWithMode(2, {}));
    FirstPaint paint(window->responseTextView(), loop);
    loop.exec();
    if (shown)
        *shown = paint.shown;
    return service.secondsSinceAnswered(paint.at);
}

// The client's own delivery of the same reply to a completion handler.
double clientDelivery(Service& service, QStringList* pieces)
{
    QEventLoop loop;
    Clock::time_point delivered;
    CXAIAsistantRestDataController::shareDataController().askQuestionWithUserInput(
        QStringLiteral("Why is the sky blue?"), QStringLiteral("en"), QStringLiteral("Kids"), QStringLiteral("Short"),
        [&](const CXAIParseResultViewModel::EventStreamReading& reading, const ErrorPtr&) {
            delivered = Clock::now();
            if (pieces)
                *pieces = reading.pieces;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    loop.exec();
    return service.secondsSinceAnswered(delivered);
}

void BM_FirstAnswerPieceOnScreen(benchmark::State& state)
{
    Service service;
    QString shown;
    QStringList pieces;
    firstPieceOnScreen(service, &shown);
    clientDelivery(service, &pieces);
    if (pieces.isEmpty() || shown != pieces.first()) {
        state.SkipWithError("the window shows another first piece than the client delivered");
        return;
    }
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        ours.push_back(firstPieceOnScreen(service, nullptr));
        reference.push_back(clientDelivery(service, nullptr));
    }
    state.counters["us_ours"] = median(ours) * 1e6;
    state.counters["us_client"] = median(reference) * 1e6;
    state.counters["ratio"] = median(ours) / median(reference);
}
BENCHMARK(BM_FirstAnswerPieceOnScreen)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
