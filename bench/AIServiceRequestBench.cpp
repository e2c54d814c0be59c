// Requests through the AI service client's serial queue to the loopback service, one after the other
// as the windows send them: the queue, the checks, the waiting call and the HTTP round trip on the
// loopback interface. The reference, in the same loop on the same service, is bare libcurl sending the
// same request on one handle that keeps its connection open, and reading the reply (as an event stream
// for the task, as JSON for the translation) on the calling thread: what the round trip costs without
// our layers. Both replies are
// compared once before timing. `ratio` is our time per request over the reference's.
//
// The main thread waits for each completion blocked in its event loop (which delivers the text calls'
// replies), not by polling, so that the waiting costs no core.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "bench/SideBySide.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/AIServicePeer.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include <curl/curl.h>

#include <chrono>
#include <functional>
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

// Bare libcurl: one handle for every request, so its connection stays open between them.
class BareClient {
public:
    BareClient(const QUrl& url, const QByteArray& token, const QByteArray& body)
        : m_easy(curl_easy_init())
        , m_url(url.toString().toUtf8())
        , m_body(body)
    {
        m_headers = curl_slist_append(m_headers, "Content-Type: application/json; charset=utf-8");
        m_headers = curl_slist_append(m_headers, "Accept: text/plain");
        m_headers = curl_slist_append(m_headers, QByteArray("Authorization: Bearer " + token).constData());
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.constData());
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_reply);
    }
    ~BareClient()
    {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_easy);
    }
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    // The reply body; null when the request failed.
    QByteArray send()
    {
        m_reply.clear();
        return curl_easy_perform(m_easy) == CURLE_OK ? m_reply : QByteArray();
    }

private:
    static size_t onBody(char* data, size_t size, size_t count, void* reply)
    {
        static_cast<QByteArray*>(reply)->append(data, static_cast<qsizetype>(size * count));
        return size * count;
    }

    CURL* m_easy;
    QByteArray m_url;
    QByteArray m_body;
    curl_slist* m_headers = nullptr;
    QByteArray m_reply;
};

// One request through the data controller; the main thread sleeps in its event loop until the
// completion asks it to stop. Answers the reply as text (the translation's record as its "data"), or
// a null text when the request failed.
using Send = std::function<void(CXAIAsistantRestDataController&, std::function<void(const QString&)>)>;

QString sendAndWait(CXAIAsistantRestDataController& controller, const Send& send)
{
    QEventLoop loop;
    QString reply;
    send(controller, [&](const QString& replied) {
        reply = replied;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    return reply;
}

void measure(benchmark::State& state, const QByteArray& path, const QByteArray& body, const Send& send,
    const std::function<QString(const QByteArray&)>& readBare)
{
    Service service;
    const QString ours = sendAndWait(*service.controller, send);
    const QByteArray token = service.controller->jwtToken().toUtf8();
    QUrl url = service.peer.http().origin();
    url.setPath(QString::fromUtf8(path));
    BareClient bare(url, token, body);
    if (ours.isNull() || ours != readBare(bare.send())) {
        state.SkipWithError("our reply and the bare one differ");
        return;
    }
    service.peer.http().clearRequests();
    const qsizetype connectionsBefore = service.peer.http().connectionCount();
    double oursSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf([&] { benchmark::DoNotOptimize(sendAndWait(*service.controller, send)); });
        bareSeconds += secondsOf([&] { benchmark::DoNotOptimize(bare.send()); });
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["us_ours"] = oursSeconds * 1e6 / iterations;
    state.counters["us_bare"] = bareSeconds * 1e6 / iterations;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    // Kept-alive connections: new connections per request of ours, 0 when every request reused one.
    state.counters["connections_per_request"]
        = static_cast<double>(service.peer.http().connectionCount() - connectionsBefore) / iterations;
}

void BM_TaskRequest(benchmark::State& state)
{
    measure(
        state, AIServicePeer::kProofreadPath, R"({"userInput":"text","language":"en"})",
        [](CXAIAsistantRestDataController& controller, std::function<void(const QString&)> done) {
            controller.proofreadArticle(QStringLiteral("text"), QStringLiteral("en"),
                [done](const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error) {
                    done(error ? QString() : reply.pieces.join(QString()));
                });
        },
        [](const QByteArray& reply) {
            return CXAIParseResultViewModel::readEventStream(QString::fromUtf8(reply)).pieces.join(QString());
        });
}
BENCHMARK(BM_TaskRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TranslateRequest(benchmark::State& state)
{
    measure(
        state, AIServicePeer::kTranslatePath, R"({"userInput":"text","targetLanguage":"ja"})",
        [](CXAIAsistantRestDataController& controller, std::function<void(const QString&)> done) {
            controller.translateWithUserInput(QStringLiteral("text"), QStringLiteral("ja"),
                [done](const std::shared_ptr<TQTranslationResponse>& reply, const ErrorPtr& error) {
                    done(error || !reply ? QString() : reply->data);
                });
        },
        [](const QByteArray& reply) {
            return QJsonDocument::fromJson(reply).object().value(QLatin1StringView("data")).toString();
        });
}
BENCHMARK(BM_TranslateRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
