/*
 * Exercises the blocking REST client controller against the fixture's loopback peer: which token a
 * call sends, which error it leaves in the caller's ErrorPtr, and what it writes to the failure
 * log. Network calls go through runOffMainThread, and their results are read once it returns.
 * Special replies are scripted on the peer before the call that is to receive them, and the
 * requests the peer recorded show what was sent or held back.
 */
#include "aiservice/CXAIAsistantRestClientController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "tests/aiservice/AIServiceFixture.h"

#include <QTemporaryDir>

namespace {

using Controller = CXAIAsistantRestClientController;

class RestClientControllerTest : public AIServiceFixture {
protected:
    // Member initialisers run after the base constructor but before SetUp, so the peer's address
    // has to be valid as soon as AIServiceFixture is constructed.
    Controller controller {peer.baseURL().toString()};
};

TEST_F(RestClientControllerTest, TaskCallsFetchTheTestTokenOnlyWithoutOne)
{
    QString reply;
    ErrorPtr error;
    runOffMainThread([&] { reply = controller.proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), &error); });
    EXPECT_FALSE(error);
    EXPECT_EQ(controller.accessToken(), QString::fromUtf8(AIServicePeer::kTestToken));
    EXPECT_EQ(requestsTo(AIServicePeer::kProofreadPath).value(0).header("Authorization"),
        "Bearer " + AIServicePeer::kTestToken);

    // Forgets the first call's requests, so that the empty token path below speaks for the second
    // call alone.
    peer.http().clearRequests();
    controller.setAccessToken(QStringLiteral("held"));
    runOffMainThread([&] {
        reply
            = controller.summarizeUserInput(QStringLiteral("t"), QStringLiteral("en"), QStringLiteral("List"), &error);
    });
    EXPECT_TRUE(requestsTo(AIServicePeer::kTokenPath).isEmpty());
    EXPECT_EQ(requestsTo(AIServicePeer::kSummarizePath).value(0).header("Authorization"), "Bearer held");
}

TEST_F(RestClientControllerTest, NoTokenAtAllIsCode3WithTheFetchError)
{
    // The token request succeeds with status 200 but its body is empty, so there is no token to
    // use and the question must not be sent.
    peer.script("POST", AIServicePeer::kTokenPath, PeerReply::text("", 200));
    QString reply;
    ErrorPtr error;
    runOffMainThread([&] {
        reply = controller.askQuestionWithUserInput(
            QStringLiteral("q"), QStringLiteral("en"), QStringLiteral("Kids"), QStringLiteral("Short"), &error);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), Controller::kDomain);
    EXPECT_EQ(error->code(), 3);
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("access token 不存在"));
    EXPECT_TRUE(requestsTo(AIServicePeer::kAskPath).isEmpty());
}

TEST_F(RestClientControllerTest, RoomCallWithoutAnyReplyHasNoStatus)
{
    quint16 closedPort = 0;
    {
        // The peer is destroyed at the end of this scope, which leaves a port number that was
        // really assigned but where nobody answers any more.
        LoopbackHttpPeer closed([](const PeerRequest&) { return PeerReply::text(""); });
        closedPort = closed.port();
    }
    Controller unreachable(QStringLiteral("http://127.0.0.1:%1/lorimel").arg(closedPort));
    unreachable.setAccessToken(QStringLiteral("t"));
    std::shared_ptr<TQTChatInfoResponse> room;
    ErrorPtr error;
    runOffMainThread([&] { room = unreachable.roomInfosWithId(QStringLiteral("r"), &error); });
    EXPECT_FALSE(room);
    ASSERT_TRUE(error);
    // Here the constant means that no HTTP status was found, as no reply came at all. The network
    // error behind it can still be reached through findNetworkError.
    EXPECT_EQ(error->code(), CXRestClient::kStatusCodeNotFound);
    EXPECT_TRUE(ErrorCustom::findNetworkError(error));
}

TEST_F(RestClientControllerTest, ErrorDomainIsTheServiceBodyWhenItIsJson)
{
    const auto withBody = [](const QString& text) {
        return std::make_shared<const Error>(NSURLErrorDomain, -1011,
            QVariantMap {{RestError::NSLocalizedRecoverySuggestionErrorKey, text},
                {NSLocalizedDescriptionKey, QStringLiteral("shown")}});
    };
    // Only a JSON object is taken as the service's body. An array or plain text falls back to the
    // localized description, "shown".
    EXPECT_EQ(
        Controller::errorDomainMessageForError(withBody(QStringLiteral("{\"a\":1}"))), QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(Controller::errorDomainMessageForError(withBody(QStringLiteral("[1]"))), QStringLiteral("shown"));
    EXPECT_EQ(Controller::errorDomainMessageForError(withBody(QStringLiteral("Bad gateway"))), QStringLiteral("shown"));
}

TEST_F(RestClientControllerTest, SessionStateAndTheFailureLog)
{
    EXPECT_FALSE(controller.hasToken());
    EXPECT_FALSE(controller.loginExpired());
    // A day has 86400 seconds, so 86401 puts the last operation one second past it and the login
    // counts as expired.
    controller.rgRestClient()->setLastOperationDate(QDateTime::currentDateTime().addSecs(-86401));
    EXPECT_TRUE(controller.loginExpired());
    // The slot starts with an old error to show that a successful check clears it instead of
    // leaving it for the caller to misread.
    ErrorPtr slot = ErrorCustom::errorWithDomain(QStringLiteral("D"), 1, 1, QString());
    EXPECT_TRUE(controller.checkTimeExpiredAndKeepConnectionWithError(&slot));
    EXPECT_FALSE(slot);

    QTemporaryDir folder;
    CXLogController log;
    log.setToConsole(false);
    // The log writes into the temporary folder. As the folder is declared first, it is destroyed
    // after the log that uses it.
    log.setFileName(QStringLiteral("ai"), folder.path());
    controller.setLogController(&log);
    peer.script("GET", AIServicePeer::kVersionPath, PeerReply::json("{}", 500));
    ErrorPtr error;
    runOffMainThread([&] { controller.versionWithError(&error); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 500);
    // The controller outlives the local log and was handed its plain address, so the log is
    // detached before it goes out of scope.
    controller.setLogController(nullptr);
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("Device IP:"));
    EXPECT_TRUE(written.contains("versionWithError"));
    EXPECT_TRUE(written.contains("(cost time:"));
}

} // namespace
