// A peer that misbehaves on purpose, against every kind of reply the REST client base reads (mapped
// JSON, raw data, images): each request ends in its failure handler with the stated error, within the
// client's time-outs, and holds no more than the client's reply cap.

#include "foundation/rest/CXRestClient.h"
#include "foundation/rest/UrlError.h"
#include "tests/foundation/rest/RestTestRecords.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <array>
#include <atomic>

namespace {

// Short limits, so that every case ends in well under a second once the client enforces them. Without
// them the silent peers hold a request for a day and the drip for minutes.
constexpr double kIdleSeconds = 0.3;
constexpr double kDeadlineSeconds = 0.8;
constexpr qint64 kReplyCap = 1024 * 1024;
// Generous: the machine may be loaded; what matters is seconds, not minutes.
constexpr qint64 kBoundMilliseconds = 10000;

enum class ReplyKind { Json, Data, Image };

struct Ending {
    std::atomic<bool> done {false};
    bool succeeded = false;
    ErrorPtr error;
    HttpResponse response; // what the failure handler saw, for the image kind

    void fail(const ErrorPtr& failed)
    {
        error = failed;
        done = true;
    }
    void succeed()
    {
        succeeded = true;
        done = true;
    }
};

class HostilePeer : public ::testing::Test {
protected:
    HostilePeer()
    {
        client.setTimeOutInterval(kIdleSeconds);
        client.setDeadlineInterval(kDeadlineSeconds);
        client.setMaximumReplySize(kReplyCap);
        client.addResponseDescriptorForObjectClass(
            TestRecord::responseMapping(), client.jsonObjectManager(), QStringLiteral("api/thing"));
    }

    // Sends one request of that kind and waits for its handler.
    void call(ReplyKind kind, Ending& ending)
    {
        const QString path = QStringLiteral("/lorimel/api/thing");
        const HttpHeaderList headers {{"X-Key", "1"}};
        switch (kind) {
        case ReplyKind::Json:
            client.getObject(
                nullptr, client.jsonObjectManager(), path, {}, {},
                [&](const RestObjectRequestOperationPtr&, const RestMappingResult&) { ending.succeed(); },
                [&](const RestObjectRequestOperationPtr&, const ErrorPtr& error) { ending.fail(error); });
            break;
        case ReplyKind::Data:
            client.getDataWithObject(
                nullptr, client.jsonObjectManager(), path, {}, headers,
                [&](const RestHttpRequestOperationPtr&, const QByteArray&) { ending.succeed(); },
                [&](const RestHttpRequestOperationPtr&, const ErrorPtr& error) { ending.fail(error); });
            break;
        case ReplyKind::Image:
            client.getImageWithObject(
                nullptr, client.imageObjectManager(), path, {}, headers,
                [&](const HttpRequest&, const HttpResponse&, const QImage&) { ending.succeed(); },
                [&](const HttpRequest&, const HttpResponse& response, const ErrorPtr& error) {
                    ending.response = response;
                    ending.fail(error);
                });
            break;
        }
        ASSERT_TRUE(spinEventLoopUntil([&] { return ending.done.load(); }, std::chrono::seconds(60)));
    }

    PeerReply reply = PeerReply::json("{}");
    LoopbackHttpPeer peer {[this](const PeerRequest&) { return reply; }};
    CXRestClient client {peer.origin().resolved(QUrl(QStringLiteral("/lorimel")))};
};

struct Misbehaviour {
    const char* name;
    PeerReply reply;
    qint64 code;
};

class HostilePeerEnds : public HostilePeer,
                        public ::testing::WithParamInterface<std::tuple<ReplyKind, Misbehaviour>> { };

TEST_P(HostilePeerEnds, WithTheStatedErrorInBoundedTime)
{
    const auto& [kind, misbehaviour] = GetParam();
    reply = misbehaviour.reply;
    Ending ending;
    QElapsedTimer clock;
    clock.start();
    call(kind, ending);
    EXPECT_LT(clock.elapsed(), kBoundMilliseconds);
    ASSERT_FALSE(ending.succeeded);
    ASSERT_TRUE(ending.error);
    EXPECT_EQ(ending.error->domain(), NSURLErrorDomain);
    EXPECT_EQ(ending.error->code(), misbehaviour.code);
    // What was read of a reply that was refused is not handed on.
    EXPECT_LE(ending.response.body.size(), HttpRequest::kErrorBodyHeadSize);
}

const Misbehaviour kMisbehaviours[] = {
    {"Silence", PeerReply::silence(), UrlError::kTimedOut},
    {"StallAfterHeaders", PeerReply::stalledAfterHeaders(), UrlError::kTimedOut},
    // A byte every 50 ms keeps the idle time-out quiet; 4,000 bytes would take 200 s.
    {"Drip", PeerReply::drip(QByteArray(4000, ' '), 50), UrlError::kTimedOut},
    {"OversizedBody", PeerReply::oversized(32 * kReplyCap), UrlError::kDataLengthExceedsMaximum},
    {"GzipBomb", PeerReply::gzipBomb(64 * kReplyCap), UrlError::kDataLengthExceedsMaximum},
    {"HugeErrorPage", PeerReply::hugeErrorPage(500, 64 * kReplyCap), RestError::kBadServerResponse},
};

std::string caseName(const ::testing::TestParamInfo<HostilePeerEnds::ParamType>& info)
{
    constexpr std::array<const char*, 3> kKindNames {"Json", "Data", "Image"};
    return std::string(kKindNames.at(static_cast<size_t>(std::get<0>(info.param)))) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostilePeerEnds,
    ::testing::Combine(
        ::testing::Values(ReplyKind::Json, ReplyKind::Data, ReplyKind::Image), ::testing::ValuesIn(kMisbehaviours)),
    caseName);

TEST_F(HostilePeer, AnErrorKeepsOnlyAShortHeadOfAHugeBody)
{
    reply = PeerReply::hugeErrorPage(500, 64 * kReplyCap);
    Ending ending;
    call(ReplyKind::Json, ending);
    ASSERT_TRUE(ending.error);
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(ending.error), 500);
    const QString head = ending.error->userInfo().value(RestError::NSLocalizedRecoverySuggestionErrorKey).toString();
    EXPECT_TRUE(head.startsWith(QStringLiteral("<html><body>eee")));
    EXPECT_LE(head.size(), HttpRequest::kErrorBodyHeadSize);
    EXPECT_LE(CXRestClient::responseFromNetworkingError(ending.error)->body.size(), HttpRequest::kErrorBodyHeadSize);
}

TEST_F(HostilePeer, ABodyWithinTheCapStillArrivesInflated)
{
    // Just below the cap once inflated; the compressed bytes alone are far smaller.
    reply = PeerReply::gzipBomb(kReplyCap);
    Ending ending;
    QByteArray body;
    client.getDataWithObject(
        nullptr, client.jsonObjectManager(), QStringLiteral("/lorimel/api/thing"), {}, {{"X-Key", "1"}},
        [&](const RestHttpRequestOperationPtr&, const QByteArray& data) {
            body = data;
            ending.succeed();
        },
        [&](const RestHttpRequestOperationPtr&, const ErrorPtr& error) { ending.fail(error); });
    ASSERT_TRUE(spinEventLoopUntil([&] { return ending.done.load(); }, std::chrono::seconds(60)));
    ASSERT_FALSE(ending.error) << ending.error->description().toStdString();
    EXPECT_EQ(body, QByteArray(kReplyCap, '\0'));
}

TEST_F(HostilePeer, AnEmptyBodyWhereARecordIsDueIsAnError)
{
    for (const QByteArray& empty : {QByteArray(), QByteArray(" \r\n\t ")}) {
        reply = PeerReply::json(empty);
        Ending ending;
        call(ReplyKind::Json, ending);
        ASSERT_TRUE(ending.error) << empty.size();
        EXPECT_EQ(ending.error->code(), UrlError::kZeroByteResource);
    }
    // "No Content" says so on purpose.
    reply = PeerReply::json("", 204);
    Ending noContent;
    call(ReplyKind::Json, noContent);
    EXPECT_TRUE(noContent.succeeded);
}

TEST_F(HostilePeer, ConnectionsAreKeptAliveAndReused)
{
    for (int i = 0; i < 3; ++i) {
        Ending ending;
        call(ReplyKind::Json, ending);
        EXPECT_TRUE(ending.succeeded);
    }
    EXPECT_EQ(peer.requestCount(), 3);
    EXPECT_EQ(peer.connectionCount(), 1);
}

} // namespace
