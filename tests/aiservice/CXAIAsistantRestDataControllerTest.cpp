/*
 * Drives the asynchronous data controller against the fixture's loopback peer. A call queues a
 * request, and its completion handler fills an Outcome that the test waits on before it looks at
 * the reply, the error and the requests the peer recorded. The tests pin down the queue's rule
 * that a burst keeps the running and the newest request, the checks made before sending, the
 * mapping of replies to records, and the way transport failures become nested errors and words for
 * the user. Special replies have to be scripted before the call that is to get them.
 */
#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "foundation/concurrency/OperationAdditions.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/errors/ErrorCustomAIAsistant.h"
#include "foundation/rest/CXRestClient.h"
#include "foundation/rest/UrlError.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/StringFormat.h"
#include "tests/aiservice/AIServiceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Data = CXAIAsistantRestDataController;
using Reading = CXAIParseResultViewModel::EventStreamReading;

// A body that is not a JSON object comes back as an empty object, so a comparison with the
// expected members fails cleanly.
QJsonObject body(const PeerRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

class DataControllerTest : public AIServiceFixture {
protected:
    // The base fixture is set up before the controller is created. The user id is given here
    // because proofreading is refused without one.
    void SetUp() override
    {
        AIServiceFixture::SetUp();
        controller = std::make_unique<Data>();
        controller->setUserId(QStringLiteral("pen-1"));
    }
    void TearDown() override
    {
        // The controller goes first, so that it is gone before the fixture it works with is torn
        // down.
        controller.reset();
        AIServiceFixture::TearDown();
    }

    std::unique_ptr<Data> controller;
};

TEST_F(DataControllerTest, WithoutAUserIdNothingIsSent)
{
    controller->setUserId(QString());
    Outcome<Reading> outcome;
    controller->proofreadArticle(QStringLiteral("text"), QStringLiteral("en"), outcome.handler());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), Data::kDomain);
    EXPECT_EQ(outcome.error->code(), 2);
    EXPECT_EQ(outcome.error->localizedFailureReason(), QStringLiteral("Parameter Invalidity"));
    // The failure reason stays general; the detail that tells which parameter was missing travels
    // in userInfo under kKeyObject.
    EXPECT_EQ(outcome.error->userInfo().value(ErrorCustom::kKeyObject).toString(), QStringLiteral("plz assign userID"));
    EXPECT_TRUE(outcome.reply.pieces.isEmpty());
    EXPECT_EQ(peer.http().requestCount(), 0);
    // The check comes before a token is stored as well as before any request, so a refused call
    // leaves the client as it was.
    EXPECT_TRUE(controller->restClientController().accessToken().isEmpty());
}

TEST_F(DataControllerTest, ProofreadingSendsTheTaskWithTheTokenAndGetsTheStream)
{
    Outcome<Reading> outcome;
    controller->proofreadArticle(QStringLiteral("Helo wrld"), QStringLiteral("en"), outcome.handler());
    ASSERT_TRUE(outcome.wait());
    ASSERT_FALSE(outcome.error) << outcome.error->description().toStdString();
    // The handler is called off the main thread, so a caller that updates the interface has to
    // switch threads itself.
    EXPECT_FALSE(outcome.onMainThread);
    EXPECT_EQ(outcome.reply.pieces, (QStringList {QStringLiteral("Hi"), QStringLiteral(" there")}));

    const PeerRequest sent = requestsTo(AIServicePeer::kProofreadPath).value(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + controller->jwtToken().toUtf8());
    EXPECT_EQ(sent.header("Accept"), "text/plain");
    EXPECT_EQ(body(sent), (QJsonObject {{"userInput", "Helo wrld"}, {"language", "en"}}));
    // The token in the header is the data controller's own jwtToken, so the client has no need to
    // fetch one from the service.
    EXPECT_TRUE(requestsTo(AIServicePeer::kTokenPath).isEmpty());
}

TEST_F(DataControllerTest, ABurstSendsTheRunningAndTheNewestAndCancelsTheOthers)
{
    // The 800 ms delay keeps the first request running while the next three are added behind it.
    peer.script("POST", AIServicePeer::kProofreadPath,
        AIServicePeer::delayed(AIServicePeer::streamReply({{200, QStringLiteral("first")}}), 800));
    Outcome<Reading> running, second, third, newest;
    controller->proofreadArticle(QStringLiteral("1"), QStringLiteral("en"), running.handler());
    // Request 1 must have reached the peer before the others are added. If it were still waiting
    // in the queue, it could be cancelled like 2 and 3.
    ASSERT_TRUE(peer.http().waitForRequests(1, 10000));
    controller->proofreadArticle(QStringLiteral("2"), QStringLiteral("en"), second.handler());
    controller->proofreadArticle(QStringLiteral("3"), QStringLiteral("en"), third.handler());
    controller->proofreadArticle(QStringLiteral("4"), QStringLiteral("en"), newest.handler());
    ASSERT_TRUE(newest.wait());
    // There is no further waiting here: once the newest request is done, the others have already
    // been reported, the cancelled ones included.
    ASSERT_TRUE(running.done && second.done && third.done);

    EXPECT_FALSE(running.error);
    EXPECT_EQ(running.reply.pieces, QStringList {QStringLiteral("first")});
    // A cancelled call still gets its handler called, with an error whose code is 0. Callers must
    // therefore test the error pointer and not take code 0 for success.
    for (const Outcome<Reading>* cancelled : {&second, &third}) {
        ASSERT_TRUE(cancelled->error);
        EXPECT_EQ(cancelled->error->code(), 0);
        EXPECT_EQ(cancelled->error->localizedFailureReason(), QStringLiteral("Operation Cancel"));
    }
    EXPECT_FALSE(newest.error);
    const QList<PeerRequest> sent = requestsTo(AIServicePeer::kProofreadPath);
    // Four calls make two requests: "1", which was running, and "4", the newest. "2" and "3" never
    // reach the peer.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(body(sent[1]).value("userInput").toString(), QStringLiteral("4"));
}

// Requests added from several threads at the same moment, behind one that runs: as with one adder, the
// request added last is sent and the others end cancelled. Many rounds, as the adders meet only now and then.
TEST_F(DataControllerTest, ThreadsAddingAtOnceSendOnlyTheLast)
{
    constexpr int kAdders = 4;
    // The expected marks in the order the operations run. With four adders this is true, true,
    // true, false: three cancelled requests and then the one that survives.
    std::vector<bool> expected(kAdders, true);
    expected.back() = false;
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> release {false};
        // This operation holds the queue so that the requests pile up behind it. wait(false)
        // returns at once if release is already true, so it does not matter whether the operation
        // starts before or after the release.
        controller->addOperaton(Operation::create([&release](Operation&) { release.wait(false); }));

        std::mutex ranMutex;
        std::vector<bool> cancelledInRunOrder;
        // Holds the threads back until all four are ready, so that their calls to addOperaton
        // overlap as closely as possible.
        std::latch start(kAdders);
        std::vector<std::thread> adders;
        for (int i = 0; i < kAdders; ++i) {
            adders.emplace_back([&] {
                // A cancelled request still runs its block and finds the mark through
                // internalCancel. It is created before the latch, which leaves only the adding
                // itself in the contested moment.
                const OperationPtr request = Operation::create([&](Operation& self) {
                    std::lock_guard lock(ranMutex);
                    cancelledInRunOrder.push_back(OperationAdditions::internalCancel(self));
                });
                start.arrive_and_wait();
                controller->addOperaton(request);
            });
        }
        // The adders are joined before the release, so all four requests are in the queue while
        // the first operation still blocks it.
        for (std::thread& adder : adders)
            adder.join();
        release = true;
        // Setting the value alone need not wake a thread that is blocked in wait; the notification
        // does.
        release.notify_all();
        // The operations refer to this round's mutex, vector and flag, so they must all have
        // finished before the round ends and these are destroyed.
        controller->operationQueue().waitUntilAllOperationsAreFinished();

        // Comparing the whole vector also checks that four blocks ran and that the survivor came
        // last, not just that one request was spared.
        ASSERT_EQ(cancelledInRunOrder, expected) << "round " << round;
    }
}

TEST_F(DataControllerTest, WithoutInternetNothingIsSent)
{
    // The peer itself stays up, so the request count of 0 at the end shows that the controller
    // stops by itself and not because a connection failed.
    online = false;
    Outcome<std::shared_ptr<TQTranslationResponse>> translation;
    controller->translateWithUserInput(QStringLiteral("hi"), QStringLiteral("ja"), translation.handler());
    ASSERT_TRUE(translation.wait());
    ASSERT_TRUE(translation.error);
    EXPECT_EQ(translation.error->code(), 9);
    EXPECT_EQ(translation.error->localizedFailureReason(),
        Bundle::mainBundle().localizedStringForKey(
            QStringLiteral("MLS_FailedToConnectInternet"), QString(), QStringLiteral("CXAIAsistantFlowController")));
    // A lookup without an entry could give the key back on both sides, and the comparison above
    // would still hold. This makes sure that a real text was found.
    EXPECT_NE(translation.error->localizedFailureReason(), QStringLiteral("MLS_FailedToConnectInternet"));

    Outcome<std::shared_ptr<TQVersionResponse>> version;
    controller->versionWithCompletionHandler(version.handler());
    ASSERT_TRUE(version.wait());
    EXPECT_EQ(version.error->code(), 9);
    EXPECT_EQ(peer.http().requestCount(), 0);
}

TEST_F(DataControllerTest, ARefusedRoomCarriesTheHttpStatusAndTheServiceBody)
{
    const QByteArray refusal = R"({"message":"room limit reached","status":403})";
    peer.script("POST", AIServicePeer::kRoomPath, PeerReply::json(refusal, 403));
    Outcome<std::shared_ptr<TQTChatInfoResponse>> outcome;
    controller->createRoomWithCreateChatAction(QStringLiteral("New"), QStringLiteral("Ann"), QStringLiteral("en"),
        {QStringLiteral("en")}, 5, outcome.handler());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.reply);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), 403);
    // The refusal is a JSON object, so the service's body becomes the error's domain, byte for
    // byte.
    EXPECT_EQ(outcome.error->domain(), QString::fromUtf8(refusal));
    // The status can be read in two ways: as the code of the outer error, and from the transport
    // error nested inside it.
    const ErrorPtr transport = ErrorCustom::nestedErrorForAIAsistant(outcome.error);
    ASSERT_TRUE(transport);
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(transport), 403);
}

TEST_F(DataControllerTest, RoomCallsMapTheirRepliesAndDropTheirMappings)
{
    Outcome<std::shared_ptr<TQTChatInfoResponse>> created, first, second;
    controller->createRoomWithCreateChatAction(
        QStringLiteral("None"), QString(), QStringLiteral("en"), {QStringLiteral("en")}, 3, created.handler());
    ASSERT_TRUE(created.wait());
    ASSERT_TRUE(created.reply && created.reply->data)
        << (created.error ? created.error->description().toStdString() : "");
    EXPECT_EQ(created.reply->data->ID, QStringLiteral("room-1"));
    // A missing display name goes out as no member at all.
    EXPECT_EQ(body(requestsTo(AIServicePeer::kRoomPath).value(0)),
        (QJsonObject {{"createTChatAction", "None"}, {"hostLanguage", "en"}, {"supportedLanguages", QJsonArray {"en"}},
            {"userLimit", 3}}));

    // Two rooms are read in turn to show that the second reply is mapped for its own id and not by
    // what the first call had set up.
    controller->roomInfosWithId(QStringLiteral("a"), first.handler());
    ASSERT_TRUE(first.wait());
    // The id contains slashes and dots on purpose. It has to travel as one path segment, with its
    // slashes sent as %2F, or "b/../c" could be resolved to the path of another room.
    controller->roomInfosWithId(QStringLiteral("b/../c"), second.handler());
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(first.reply->data->ID, QStringLiteral("a"));
    ASSERT_TRUE(second.reply) << (second.error ? second.error->description().toStdString() : "");
    EXPECT_EQ(second.reply->data->ID, QStringLiteral("b/../c"));
    EXPECT_EQ(peer.http().requests().last().path, "/lorimel/api/tchat/b%2F..%2Fc");
    // Mappings made for a single room's path must be gone after the call; otherwise they would
    // pile up in the shared manager as rooms come and go.
    for (const RestResponseDescriptor& descriptor :
        controller->restClientController().rgRestClient()->jsonObjectManager()->responseDescriptors())
        EXPECT_FALSE(descriptor.pathPattern.startsWith(QStringLiteral("api/tchat/")));

    Outcome<std::shared_ptr<TQStringResponse>> deleted;
    controller->deleteRoomWithId(QStringLiteral("a"), deleted.handler());
    ASSERT_TRUE(deleted.wait());
    EXPECT_EQ(deleted.reply->data, QStringLiteral("a"));
    EXPECT_EQ(peer.http().requests().last().method, "DELETE");
}

TEST_F(DataControllerTest, IncompleteNewRoomFailsBeforeAnyRequest)
{
    Outcome<std::shared_ptr<TQTChatInfoResponse>> outcome;
    // The same arguments with "None" create a room in the test above. With "New" a display name is
    // required, so the empty one ends the call with code 2.
    controller->createRoomWithCreateChatAction(
        QStringLiteral("New"), QString(), QStringLiteral("en"), {QStringLiteral("en")}, 3, outcome.handler());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), 2);
    // The refusal is wrapped: the outer error says that a parameter was invalid, and the nested
    // one, from the client's domain, is its cause.
    EXPECT_EQ(ErrorCustom::nestedErrorForAIAsistant(outcome.error)->domain(), QStringLiteral("CXAIAsistantRestClient"));
    EXPECT_EQ(peer.http().requestCount(), 0);
}

TEST_F(DataControllerTest, TranslationAndVersionRepliesAreRecords)
{
    Outcome<std::shared_ptr<TQTranslationResponse>> translation;
    controller->translateWithUserInput(QStringLiteral("hello"), QStringLiteral("ja"), translation.handler());
    ASSERT_TRUE(translation.wait());
    ASSERT_TRUE(translation.reply);
    EXPECT_EQ(translation.reply->data, QStringLiteral("translated"));
    EXPECT_EQ(translation.reply->status, 200);
    const PeerRequest sent = requestsTo(AIServicePeer::kTranslatePath).value(0);
    EXPECT_EQ(body(sent), (QJsonObject {{"userInput", "hello"}, {"targetLanguage", "ja"}}));
    EXPECT_TRUE(sent.header("Authorization").startsWith("Bearer "));

    // The version call works without a user id and sends no token. isNull tells a header that is
    // absent from one that is present but empty.
    controller->setUserId(QString());
    Outcome<std::shared_ptr<TQVersionResponse>> version;
    controller->versionWithCompletionHandler(version.handler());
    ASSERT_TRUE(version.wait());
    ASSERT_TRUE(version.reply && version.reply->data && version.reply->data->mac);
    EXPECT_EQ(version.reply->data->mac->version, QStringLiteral("1.2.3"));
    EXPECT_TRUE(requestsTo(AIServicePeer::kVersionPath).value(0).header("Authorization").isNull());
}

TEST_F(DataControllerTest, TaskFailuresKeepTheTransportError)
{
    // The body is plain text, so the domain holds the transport's own sentence. Unlike the refused
    // room, whose code is 403 itself, the code here is kBadServerResponse, and the 502 has to be
    // asked for through statusCodeForAIAsistant.
    peer.script("POST", AIServicePeer::kProofreadPath, PeerReply::text("Bad gateway", 502));
    Outcome<Reading> failed;
    controller->proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), failed.handler());
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ(failed.reply.length, 0);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code(), RestError::kBadServerResponse);
    EXPECT_EQ(failed.error->domain(), QStringLiteral("Expected status code in (200-299), got 502"));
    EXPECT_EQ(ErrorCustom::statusCodeForAIAsistant(failed.error), 502);

    // This time the failure is a record inside a stream that arrives whole. The call itself
    // reports no error and the reading carries it, so a caller has to look in both places.
    peer.script("POST", AIServicePeer::kProofreadPath,
        AIServicePeer::streamReply({{500, QStringLiteral("The model is busy")}}));
    Outcome<Reading> streamed;
    controller->proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), streamed.handler());
    ASSERT_TRUE(streamed.wait());
    EXPECT_FALSE(streamed.error);
    const ErrorPtr streamError = streamed.reply.error;
    ASSERT_TRUE(streamError);
    EXPECT_EQ(streamError->code(), 3);
    EXPECT_EQ(streamError->localizedFailureReason(), QStringLiteral("The model is busy"));

    // The connection breaks although pieces with status 200 were sent. The call must end with an
    // error, so that a partial text is not taken for a complete answer.
    peer.script("POST", AIServicePeer::kProofreadPath,
        AIServicePeer::cutStreamReply({{200, QStringLiteral("Hi")}, {200, QStringLiteral(" there")}}));
    Outcome<Reading> cut;
    controller->proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), cut.handler());
    ASSERT_TRUE(cut.wait());
    ASSERT_TRUE(cut.error);
    EXPECT_EQ(cut.error->code(), UrlError::kNetworkConnectionLost);
    EXPECT_TRUE(ErrorCustom::findNetworkError(cut.error));
}

// What the user reads when a task fails: what happened and what to do in words, with the service's own
// message where its reply carries one; the status and the transport's text stay in the log.
TEST_F(DataControllerTest, AFailedTaskIsToldInWords)
{
    // Builds the part of the alert that quotes the service: a blank line, then the localized
    // sentence with the message put into its placeholder.
    const auto said = [](const QString& message) {
        return QStringLiteral("\n\n")
            + StringFormat::format(StringAdditions::localized(QStringLiteral("MLS_ErrorServiceSaid")), message);
    };
    // The expected texts are looked up by key in the string table, so a change of wording does not
    // break the test; what it fixes is which key belongs to which failure. Only the 500 case
    // quotes the service, as its body is JSON with a message, while the bodies of the 401 and 404
    // cases are not.
    const struct Case {
        const char* name;
        PeerReply reply;
        QString expected;
    } cases[] = {
        {"500 with the service's message",
            PeerReply::json(QByteArrayLiteral(R"({"status":500,"message":"The model is overloaded"})"), 500),
            StringAdditions::localized(QStringLiteral("MLS_ErrorServiceFailed"))
                + said(QStringLiteral("The model is overloaded"))},
        {"401 without one", PeerReply::text("Unauthorized", 401),
            StringAdditions::localized(QStringLiteral("MLS_ErrorServiceSignIn"))},
        {"404 is no connection trouble", PeerReply::text("<html>Not Found</html>", 404),
            StringAdditions::localized(QStringLiteral("MLS_ErrorServiceNotFound"))},
        {"a dropped stream",
            AIServicePeer::cutStreamReply({{200, QStringLiteral("Hi")}, {200, QStringLiteral(" there")}}),
            StringAdditions::localized(QStringLiteral("MLS_ErrorConnectionLost"))},
    };
    for (const Case& c : cases) {
        peer.script("POST", AIServicePeer::kProofreadPath, c.reply);
        Outcome<Reading> failed;
        controller->proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), failed.handler());
        ASSERT_TRUE(failed.wait()) << c.name;
        ASSERT_TRUE(failed.error) << c.name;
        const QString shown = ErrorCustom::alertMessage(failed.error);
        EXPECT_EQ(shown, c.expected) << c.name << ": " << shown.toStdString();
        // Scraps of the transport's wording, such as "Expected status code in (200-299), got 502",
        // or the peer's address must not show up in the alert, in upper or lower case.
        for (const char* detail : {"Expected status", "got ", "partial", "127.0.0.1", "check your"})
            EXPECT_FALSE(shown.contains(QLatin1String(detail), Qt::CaseInsensitive)) << c.name << ": " << detail;
        // The details are there for the log.
        EXPECT_FALSE(ErrorCustom::detailDescription(failed.error).isEmpty());
    }
}

TEST_F(DataControllerTest, WaitsEndAtTheirLimit)
{
    // The limit is 0.3 seconds and the reply is held back for 3, ten times as long, so the timeout
    // comes first even on a slow machine. The late text must not appear in the reading.
    controller->restClientController().setWaitTimeLimit(0.3);
    peer.script("POST", AIServicePeer::kProofreadPath,
        AIServicePeer::delayed(AIServicePeer::streamReply({{200, QStringLiteral("late")}}), 3000));
    Outcome<Reading> outcome;
    controller->proofreadArticle(QStringLiteral("t"), QStringLiteral("en"), outcome.handler());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), UrlError::kTimedOut);
    EXPECT_EQ(outcome.reply.length, 0);
}

TEST_F(DataControllerTest, TextCallsSendWhatTheCallerGives)
{
    Outcome<Reading> rewrite, email;
    Outcome<QString> test;
    // The style is missing here but is still sent, as an empty string. This differs from the
    // display name of a new room, which is left out of the body when it is missing.
    controller->rewriteUserInput(QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("shorter"), QString(),
        QStringLiteral("General"), rewrite.handler());
    ASSERT_TRUE(rewrite.wait());
    EXPECT_EQ(body(requestsTo(AIServicePeer::kRewritePath).value(0)),
        (QJsonObject {
            {"userInput", "x"}, {"language", "en"}, {"advice", "shorter"}, {"style", ""}, {"audience", "General"}}));

    controller->createEmailWithUserInput(QStringLiteral("u"), QStringLiteral("en"), QStringLiteral("Ann"),
        QStringLiteral("Bob"), QStringLiteral("friend"), QStringLiteral("Polite"), QStringLiteral("Short"),
        email.handler());
    ASSERT_TRUE(email.wait());
    // One member for each of the seven arguments before the handler; none is dropped.
    EXPECT_EQ(body(requestsTo(AIServicePeer::kCreateEmailPath).value(0)).size(), 7);

    peer.script("POST", AIServicePeer::kTestPath, PeerReply::text(""));
    controller->testAIWithMsg(QStringLiteral("ping"), test.handler());
    ASSERT_TRUE(test.wait());
    EXPECT_FALSE(test.error);
    EXPECT_TRUE(test.reply.isEmpty());
    // An empty answer without an error is an empty string but not a null one, so it can be told
    // from no answer.
    EXPECT_FALSE(test.reply.isNull());
    const PeerRequest sent = requestsTo(AIServicePeer::kTestPath).value(0);
    EXPECT_EQ(body(sent), (QJsonObject {{"message", "ping"}}));
    // The test message goes out without a token even though a user id is set.
    EXPECT_TRUE(sent.header("Authorization").isNull());
}

// The console lines of every thread, as a user's terminal would show them.
std::mutex g_logMutex;
// Guarded by g_logMutex, as lines are added from whichever thread logs.
QStringList g_logLines;

// Qt calls this in the thread that logs, possibly several at once, hence the lock. The lines are
// only kept and not passed on to the previous handler.
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard lock(g_logMutex);
    g_logLines.append(message);
}

// A room's history that comes back on its deletion, and the service's answer to the test message, are
// the users' own words: the console learns their sizes only.
TEST_F(DataControllerTest, RepliesWithTheUsersWordsAreLoggedByLengthOnly)
{
    // The word "secret" is planted in this history and in the test answer below, so one search of
    // the captured lines covers both replies.
    const QString history = QStringLiteral("Ann: meet at the secret place\nBob: see you there");
    peer.script("DELETE", AIServicePeer::kRoomPath + "/a",
        PeerReply::json(QJsonDocument(QJsonObject {{"message", "OK"}, {"status", 200}, {"data", history}})
                            .toJson(QJsonDocument::Compact)));
    peer.script(
        "POST", AIServicePeer::kTestPath, AIServicePeer::streamReply({{200, QStringLiteral("the secret answer")}}));
    {
        // The lock is held just for the clearing. If it were kept during the calls, a worker that
        // logs would block in keepLogLine while the test waits for that worker.
        std::lock_guard lock(g_logMutex);
        g_logLines.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    Outcome<std::shared_ptr<TQStringResponse>> deleted;
    controller->deleteRoomWithId(QStringLiteral("a"), deleted.handler());
    // The result is kept instead of asserted at once: a failing ASSERT leaves the test, and the
    // capturing handler would then stay installed for the tests that follow.
    const bool deleteCame = deleted.wait();
    Outcome<QString> test;
    controller->testAIWithMsg(QStringLiteral("ping"), test.handler());
    const bool testCame = test.wait();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(deleteCame && testCame);
    ASSERT_TRUE(deleted.reply);
    // The caller still gets the history in full; the restriction to lengths applies to the log
    // alone.
    EXPECT_EQ(deleted.reply->data, history);
    EXPECT_TRUE(test.reply.contains(QStringLiteral("secret answer")));

    std::lock_guard lock(g_logMutex);
    // Without this the loop below would also pass if nothing had been captured.
    EXPECT_FALSE(g_logLines.isEmpty());
    for (const QString& line : std::as_const(g_logLines))
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
    // Shows that the deletion was logged with its length, so the silence about its content does
    // not come from a missing log line.
    EXPECT_TRUE(g_logLines.join(u'\n').contains(QStringLiteral("deleteRoomWithId, results.length:")))
        << g_logLines.join(u'\n').toStdString();
}

TEST_F(DataControllerTest, ChangingTheServiceURL)
{
    Outcome<ErrorPtr> empty;
    // The completion takes a single error, while the Outcome's handler expects a reply and an
    // error, so the error is passed for both.
    controller->changeURLAddress(QString(), [&](const ErrorPtr& error) { empty.handler()(error, error); });
    ASSERT_TRUE(empty.wait());
    ASSERT_TRUE(empty.error);
    EXPECT_EQ(empty.error->code(), 2);
    // The code is 2 as for a missing user id, but this error brings no detail under kKeyObject, so
    // code that reads it must not count on finding one.
    EXPECT_FALSE(empty.error->userInfo().contains(ErrorCustom::kKeyObject));

    const auto client = controller->restClientController().rgRestClient();
    Outcome<ErrorPtr> sameURL;
    // The address is upper-cased as a whole, yet it counts as the same one. The change then ends
    // without an error and the client is kept, not rebuilt.
    controller->changeURLAddress(
        peer.baseURL().toString().toUpper(), [&](const ErrorPtr& error) { sameURL.handler()(error, error); });
    ASSERT_TRUE(sameURL.wait());
    EXPECT_FALSE(sameURL.error);
    EXPECT_EQ(controller->restClientController().rgRestClient(), client);

    Outcome<ErrorPtr> moved;
    // Names under .invalid are reserved and do not resolve, so the success shows that a change of
    // address does not depend on the new host answering.
    controller->changeURLAddress(QStringLiteral("https://AI.Example.INVALID/lorimel"),
        [&](const ErrorPtr& error) { moved.handler()(error, error); });
    ASSERT_TRUE(moved.wait());
    EXPECT_FALSE(moved.error);
    const auto replaced = controller->restClientController().rgRestClient();
    EXPECT_NE(replaced, client);
    // The scheme and host come out in lower case, as QUrl normalises them, so the expected address
    // differs from the one passed in.
    EXPECT_EQ(replaced->jsonObjectManager()->baseURL().toString(QUrl::FullyEncoded),
        QStringLiteral("https://ai.example.invalid/lorimel"));
    EXPECT_EQ(replaced->timeOutInterval(), 30.0);
}

} // namespace
