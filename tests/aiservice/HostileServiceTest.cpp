// The AI service played as a hostile or broken server, against a writing task (a text call whose reply
// is an event stream) and the version query (a mapped JSON call): each waiting call returns in bounded
// time with an error the caller can tell from an answer, carrying the transport's error.

#include "aiservice/CXAIAsistantRestClientController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"
#include "tests/aiservice/AIServiceFixture.h"

#include <QElapsedTimer>

namespace {

using Controller = CXAIAsistantRestClientController;

// Short limits on the controller's client, so that each case ends in a few seconds. Without them the
// task call waited 60 s for a silent service, and the wait limit let a drip run for ten minutes. The
// idle limit leaves room for a machine busy with other tests under the sanitizers: a huge error page
// that pauses longer than it would end in a time-out instead of its status. The drip (a byte every
// 50 ms for over ten seconds) still outlasts the deadline.
constexpr double kIdleSeconds = 1.0;
constexpr double kDeadlineSeconds = 3.0;
constexpr qint64 kReplyCap = 1024 * 1024;
constexpr qint64 kBoundMilliseconds = 10000;

enum class Call { Task, Version };

struct ServiceCase {
    const char* name;
    Call call;
    PeerReply reply;
    QString innerDomain; // of the error the client's failure handler got
    qint64 innerCode;
    qint64 code; // of the error the waiting call returns
};

class HostileService : public AIServiceFixture, public ::testing::WithParamInterface<ServiceCase> {
protected:
    void SetUp() override
    {
        AIServiceFixture::SetUp();
        controller.setAccessToken(QStringLiteral("held"));
        const auto client = controller.rgRestClient();
        client->setTimeOutInterval(kIdleSeconds);
        client->setDeadlineInterval(kDeadlineSeconds);
        client->setMaximumReplySize(kReplyCap);
    }

    Controller controller {peer.baseURL().toString()};
};

TEST_P(HostileService, CallsEndWithAnErrorInBoundedTime)
{
    const ServiceCase& c = GetParam();
    const bool task = c.call == Call::Task;
    peer.script(task ? "POST" : "GET", task ? AIServicePeer::kProofreadPath : AIServicePeer::kVersionPath, c.reply);
    QString text;
    std::shared_ptr<TQVersionResponse> version;
    ErrorPtr error;
    QElapsedTimer clock;
    clock.start();
    runOffMainThread([&] {
        if (task)
            text = controller.proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), &error);
        else
            version = controller.versionWithError(&error);
    });
    EXPECT_LT(clock.elapsed(), kBoundMilliseconds);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(version);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), c.code);
    const ErrorPtr inner = errorFromVariant(error->userInfo().value(ErrorCustom::kKeyObject));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->domain(), c.innerDomain);
    EXPECT_EQ(inner->code(), c.innerCode);
    // An error keeps no more than the head of what the peer sent.
    const auto reply = CXRestClient::responseFromNetworkingError(inner);
    EXPECT_LE(reply ? reply->body.size() : 0, HttpRequest::kErrorBodyHeadSize);
}

const QString kUrl = NSURLErrorDomain;
constexpr qint64 kNoStatus = CXRestClient::kStatusCodeNotFound;

INSTANTIATE_TEST_SUITE_P(Cases, HostileService,
    ::testing::Values(
        ServiceCase {"TaskSilence", Call::Task, PeerReply::silence(), kUrl, UrlError::kTimedOut, UrlError::kTimedOut},
        ServiceCase {"TaskStallAfterHeaders", Call::Task, PeerReply::stalledAfterHeaders(), kUrl, UrlError::kTimedOut,
            UrlError::kTimedOut},
        ServiceCase {"TaskDrip", Call::Task,
            PeerReply::drip(AIServicePeer::eventStream({{200, QString(200, u'x')}}), 50), kUrl, UrlError::kTimedOut,
            UrlError::kTimedOut},
        ServiceCase {"TaskOversized", Call::Task, PeerReply::oversized(32 * kReplyCap), kUrl,
            UrlError::kDataLengthExceedsMaximum, UrlError::kDataLengthExceedsMaximum},
        ServiceCase {"TaskGzipBomb", Call::Task, PeerReply::gzipBomb(64 * kReplyCap), kUrl,
            UrlError::kDataLengthExceedsMaximum, UrlError::kDataLengthExceedsMaximum},
        ServiceCase {"TaskHugeErrorPage", Call::Task, PeerReply::hugeErrorPage(500, 64 * kReplyCap), kUrl,
            RestError::kBadServerResponse, RestError::kBadServerResponse},
        // Text over many kilobytes, then a byte that no UTF-8 text holds.
        ServiceCase {"TaskBrokenUtf8", Call::Task,
            PeerReply {200, {{"Content-Type", "text/event-stream"}}, QByteArray(100 * 1024, ' ') + "data: \xff\n\n"},
            kUrl, RestError::kCannotDecodeContentData, RestError::kCannotDecodeContentData},
        ServiceCase {"VersionSilence", Call::Version, PeerReply::silence(), kUrl, UrlError::kTimedOut, kNoStatus},
        ServiceCase {"VersionDrip", Call::Version, PeerReply::drip(QByteArray(4000, ' '), 50), kUrl,
            UrlError::kTimedOut, kNoStatus},
        ServiceCase {"VersionGzipBomb", Call::Version, PeerReply::gzipBomb(64 * kReplyCap), kUrl,
            UrlError::kDataLengthExceedsMaximum, kNoStatus},
        ServiceCase {"VersionHugeErrorPage", Call::Version, PeerReply::hugeErrorPage(500, 64 * kReplyCap), kUrl,
            RestError::kBadServerResponse, 500},
        ServiceCase {
            "VersionEmptyBody", Call::Version, PeerReply::json(""), kUrl, UrlError::kZeroByteResource, kNoStatus},
        ServiceCase {"VersionWhiteSpaceBody", Call::Version, PeerReply::json(" \n\t "), kUrl,
            UrlError::kZeroByteResource, kNoStatus}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HostileService, TextCallsCarryTheControllersTimeOuts)
{
    // A controller of its own, with the limits it states: the text call's request carries them too.
    Controller fresh(peer.baseURL().toString());
    const auto client = fresh.rgRestClient();
    EXPECT_EQ(client->timeOutInterval(), Controller::kRequestTimeOut);
    EXPECT_EQ(client->deadlineInterval(), Controller::kRequestDeadline);
    EXPECT_LT(Controller::kRequestDeadline, fresh.waitTimeLimit());
    fresh.setAccessToken(QStringLiteral("held"));
    const RestRequestOperationPtr operation
        = client->proofreadWithAccessToken(QStringLiteral("held"), QStringLiteral("t"), QStringLiteral("en"), {}, {});
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->request().timeoutInterval, Controller::kRequestTimeOut);
    EXPECT_EQ(operation->request().deadlineInterval, Controller::kRequestDeadline);
    EXPECT_EQ(operation->request().maximumBodySize, CXRestClient::kDefaultMaximumReplySize);
    EXPECT_TRUE(spinEventLoopUntil([&] { return operation->isFinished(); }));
}

} // namespace
