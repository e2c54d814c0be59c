/*
 * Runs a CXRestClient against a local HTTP peer and checks both sides: the requests the peer
 * received and the results or errors the handlers got. The fixture owns the peer and the client. A
 * test sets the peer's next reply when the default {} will not do, sends a request, waits for a
 * handler to report, and then reads the peer's requests and the stored result; reading them
 * earlier would race with the transfer. Tests declared without the fixture call the client's
 * static helpers, which need no peer.
 */
#include "foundation/rest/CXRestClient.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"
#include "tests/foundation/rest/RestTestRecords.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Text that does not parse, or parses to something other than an object, comes back as an empty
// object, so a typo in an expected literal compares as {} instead of failing here.
QJsonObject jsonObject(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// One request's outcome, filled by its handlers on whatever queue they run.
struct Outcome {
    // Stored last by finish(), so a thread that sees it true also sees the plain result and error
    // fields written before it.
    std::atomic<bool> done {false};
    std::atomic<bool> onMainThread {false};
    RestMappingResult result;
    ErrorPtr error;

    // Both handlers capture this, so an Outcome has to outlive its request; waiting for it before
    // the end of its scope ensures that.
    CXRestClient::ObjectSuccess success()
    {
        return [this](const RestObjectRequestOperationPtr&, const RestMappingResult& mapped) {
            result = mapped;
            finish();
        };
    }
    CXRestClient::ObjectFailure failure()
    {
        return [this](const RestObjectRequestOperationPtr&, const ErrorPtr& failed) {
            error = failed;
            finish();
        };
    }
    void finish()
    {
        // Recorded before done is set, because the waiting test may read it as soon as done turns
        // true.
        onMainThread = MainQueue::isMainThread();
        done = true;
    }
    bool wait()
    {
        // Spins the event loop instead of blocking: without a callback queue the handlers run on
        // the main thread, the one that waits here.
        return spinEventLoopUntil([this] { return done.load(); });
    }
};

class CXRestClientTest : public ::testing::Test {
protected:
    void reply(const PeerReply& next)
    {
        // The peer's handler reads nextReply under the same mutex, so a test can swap the reply
        // while the peer is running.
        std::lock_guard lock(mutex);
        nextReply = next;
    }
    // An index past the last request gives a default request with an empty body, hence an empty
    // object, so a request that never arrived shows up as a failed comparison and not as a crash.
    QJsonObject sentBody(qsizetype index = 0) const { return jsonObject(peer.requests().value(index).body); }
    // The path is absolute, so it replaces the origin's path and keeps its scheme, host and port.
    QUrl base() const { return peer.origin().resolved(QUrl(QStringLiteral("/lorimel"))); }

    // Declaration order matters from here on. The peer's handler uses mutex and nextReply, so they
    // are built before it and destroyed after it; the client needs the peer's origin for its base
    // URL, and json comes from the client.
    std::mutex mutex;
    PeerReply nextReply = PeerReply::json("{}");
    LoopbackHttpPeer peer {[this](const PeerRequest&) {
        std::lock_guard lock(mutex);
        return nextReply;
    }};
    CXRestClient client {base()};
    RestObjectManagerPtr json = client.objectManagerForType(CXRestClient::kObjectManagerJSON);
};

TEST_F(CXRestClientTest, ManagersByTypeShareTheBaseURL)
{
    // These compare pointers: the lookup by type must hand out the very manager the named getter
    // returns, not an equal one.
    EXPECT_EQ(client.objectManagerForType(1), client.urlEncodedObjectManager());
    EXPECT_EQ(client.objectManagerForType(7), client.imageObjectManager());
    EXPECT_EQ(client.imageObjectManager()->baseURL(), base());
    EXPECT_EQ(client.timeOutInterval(), 60.0);
}

// No record is passed, so the body comes from the parameters alone. A null goes, and so does a
// container that its removal empties: "n" loses "z" and then disappears. "e" was empty from the
// start and stays, and the string "null" is ordinary text.
TEST_F(CXRestClientTest, PostDropsNullsAtEveryDepth)
{
    Outcome outcome;
    ASSERT_TRUE(client.postObject(nullptr, json, QStringLiteral("/lorimel/api/things"),
        jsonObject(R"({"a":null,"b":{"x":null,"c":1},"l":[null,1],"e":{},"n":{"z":null},"s":"null"})"), {},
        outcome.success(), outcome.failure()));
    ASSERT_TRUE(outcome.wait());
    const PeerRequest sent = peer.requests().value(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/lorimel/api/things");
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sentBody(), jsonObject(R"({"b":{"c":1},"l":[1],"e":{},"s":"null"})"));
}

TEST_F(CXRestClientTest, PatchKeepsNullsWhenAsked)
{
    Outcome outcome;
    // The false argument turns null removal off, so "a" reaches the peer as an explicit null.
    client.patchObject(nullptr, json, QStringLiteral("/lorimel/x"), jsonObject(R"({"a":null})"), {}, false,
        outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(sentBody(), jsonObject(R"({"a":null})"));
}

TEST(CXRestClientNulls, RemovalTable)
{
    // An empty input gives no value at all, whereas {"a":null} gives a value that holds an empty
    // object. Callers have to test the optional before they dereference it.
    EXPECT_FALSE(CXRestClient::dictionaryRemovingNullsWithStringsFromDictionary(QJsonObject()));
    // Lists follow rules of their own. In [{"x":null},{},2,[null]] both objects go, even the one
    // that was empty already, while the inner list keeps its null, leaving [2,[null]]. A list
    // emptied by the removal takes its key with it, but a list that was empty to begin with stays.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"a":null})", "{}"},
        {R"({"l":[{"x":null},{},2,[null]]})", R"({"l":[2,[null]]})"},
        {R"({"l":[null]})", "{}"},
        {R"({"l":[]})", R"({"l":[]})"},
        {R"({"d":{"e":{"f":null}},"k":0})", R"({"k":0})"},
    };
    for (const auto& c : cases) {
        const auto cleaned = CXRestClient::dictionaryRemovingNullsWithStringsFromDictionary(jsonObject(c.in));
        ASSERT_TRUE(cleaned) << c.in;
        EXPECT_EQ(*cleaned, jsonObject(c.out)) << c.in;
    }
}

TEST_F(CXRestClientTest, GetPutsParametersInTheQueryAndTheMetadata)
{
    Outcome outcome;
    const auto operation = client.getObject(nullptr, json, QStringLiteral("/lorimel/api/find?x=1"),
        jsonObject(R"({"q":"a b&c"})"), {{"X-Extra", "1"}}, outcome.success(), outcome.failure());
    ASSERT_TRUE(operation);
    // The metadata is there as soon as the call returns, and it holds the parameters as given,
    // before any percent-encoding.
    EXPECT_EQ(operation->mappingMetadata(), jsonObject(R"({"query":{"parameters":{"q":"a b&c"}}})"));
    ASSERT_TRUE(outcome.wait());
    const PeerRequest sent = peer.requests().value(0);
    // The query already in the path is kept and the parameter is appended to it. The space becomes
    // %20 and the ampersand %26; left bare, the ampersand would split the value into a second
    // parameter.
    EXPECT_EQ(sent.query, "x=1&q=a%20b%26c");
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("X-Extra"), "1");
    EXPECT_EQ(operation->request().timeoutInterval, 60.0);
}

// A refused call returns an empty result and starts nothing. Callers must check the return value,
// since neither handler will tell them.
TEST_F(CXRestClientTest, MissingManagerOrPathIsRefusedWithoutHandlers)
{
    Outcome outcome;
    EXPECT_FALSE(
        client.getObject(nullptr, nullptr, QStringLiteral("/x"), {}, {}, outcome.success(), outcome.failure()));
    EXPECT_FALSE(client.postObject(nullptr, json, QString(), {}, {}, outcome.success(), outcome.failure()));
    EXPECT_FALSE(client.requestMethod(
        RestMethodPOST, QString(), json, QByteArray("x"), {}, outcome.success(), outcome.failure()));
    // This download and the next have a manager and a path, but no parameters, headers or
    // handlers. The downloads that go through elsewhere in these tests pass a header and a success
    // handler.
    EXPECT_FALSE(client.getImageWithObject(nullptr, json, QStringLiteral("/i"), {}, {}, {}, {}));
    EXPECT_FALSE(client.getDataWithObject(nullptr, json, QStringLiteral("/d"), {}, {}, {}, {}));
    // Here the data, path and file name are present, but the form field name is null.
    EXPECT_FALSE(client.multipartFormRequestWithObject(nullptr, json, RestMethodPOST, QStringLiteral("/u"), "data",
        QString(), QStringLiteral("f.txt"), QStringLiteral("text/plain"), {}, {}, {}, {}));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(peer.requestCount(), 0);
}

TEST_F(CXRestClientTest, PathRequestsSendJsonContentTypeAndTheBodyAsItIs)
{
    Outcome outcome;
    // Unlike postObject, this takes finished bytes, so the null inside them is not removed.
    client.requestMethod(RestMethodPUT, QStringLiteral("/lorimel/raw"), json, QByteArray(R"({"a":null})"),
        {{"Content-Type", "text/plain"}}, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    const PeerRequest sent = peer.requests().value(0);
    EXPECT_EQ(sent.method, "PUT");
    // The client's own content type wins over the text/plain that the caller passed.
    EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(sent.body, R"({"a":null})");

    Outcome list;
    client.postWithPath(
        QStringLiteral("/lorimel/list"), json, QJsonArray {1, "two"}, {}, list.success(), list.failure());
    ASSERT_TRUE(list.wait());
    EXPECT_EQ(QJsonDocument::fromJson(peer.requests().value(1).body).array(), (QJsonArray {1, "two"}));
    // Compact JSON has no raw newline, so finding one shows that the list is sent in indented
    // form.
    EXPECT_TRUE(peer.requests().value(1).body.contains('\n'));

    Outcome empty;
    client.postWithPath(QStringLiteral("/lorimel/list"), json, QJsonArray(), {}, empty.success(), empty.failure());
    ASSERT_TRUE(empty.wait());
    // An empty list sends no body at all, not the text "[]".
    EXPECT_TRUE(peer.requests().value(2).body.isEmpty());
}

TEST_F(CXRestClientTest, RecordsGoOutThroughTheirRequestDescriptor)
{
    // The last argument is the key under which the record is nested. The parameters are merged in
    // beside that key, which is why "extra" ends up at the top level and not inside "child".
    ASSERT_TRUE(client.addRequestDescriptorForObjectClass(TestChild::responseMapping(), json, QStringLiteral("child")));
    auto child = std::make_shared<TestChild>();
    child->name = QStringLiteral("n");
    Outcome outcome;
    client.postObject(child, json, QStringLiteral("/lorimel/c"), jsonObject(R"({"extra":2})"), {}, outcome.success(),
        outcome.failure());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(sentBody(), jsonObject(R"({"child":{"name":"n"},"extra":2})"));

    Outcome form;
    client.postObject(nullptr, client.urlEncodedObjectManager(), QStringLiteral("/lorimel/f"),
        jsonObject(R"({"k":"v w","n":3})"), {}, form.success(), form.failure());
    ASSERT_TRUE(form.wait());
    // The manager passed in decides the encoding: the same postObject call now writes form pairs,
    // with the number as plain digits and the space as %20, not as a plus sign.
    EXPECT_EQ(peer.requests().value(1).body, "k=v%20w&n=3");
}

TEST_F(CXRestClientTest, RepliesMapThroughMatchingResponseDescriptors)
{
    // The pattern is relative to the base URL. For /lorimel/api/things/42 the part after /lorimel
    // is api/things/42, and :id stands for the 42.
    ASSERT_TRUE(client.addResponseDescriptorForObjectClass(
        TestRecord::responseMapping(), json, QStringLiteral("api/things/:id")));
    reply(PeerReply::json(R"({"title":"found","child":{"name":"c"}})"));
    Outcome outcome;
    client.getObject(
        nullptr, json, QStringLiteral("/lorimel/api/things/42"), {}, {}, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_FALSE(outcome.error);
    // The cast gives null if the mapping built some other class, so this checks the type as well
    // as the presence of a result.
    const auto record = std::dynamic_pointer_cast<TestRecord>(outcome.result.firstObject());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, QStringLiteral("found"));
    EXPECT_EQ(record->child->name, QStringLiteral("c"));

    // The peer sends the same good reply, but api/other fits no registered pattern, so a 200 still
    // ends in the failure handler.
    Outcome unmatched;
    client.getObject(
        nullptr, json, QStringLiteral("/lorimel/api/other"), {}, {}, unmatched.success(), unmatched.failure());
    ASSERT_TRUE(unmatched.wait());
    ASSERT_TRUE(unmatched.error);
    EXPECT_EQ(unmatched.error->code(), RestError::kMappingNotFound);
}

TEST_F(CXRestClientTest, EqualResponseDescriptorsRegisterOnce)
{
    const RestObjectMapping mapping = TestRecord::responseMapping();
    const QString pattern = QStringLiteral("api/once");
    EXPECT_TRUE(client.addResponseDescriptorForObjectClass(mapping, json, pattern));
    // Adding an equal descriptor again reports success but leaves the list at one entry, so
    // callers may repeat a registration.
    EXPECT_TRUE(client.addResponseDescriptorForObjectClass(mapping, json, pattern));
    EXPECT_EQ(json->responseDescriptors().size(), 1);
    // Removal spells out the method, pattern, key path and status codes. It finds the entry that
    // was added without most of them, so these are the values the shorter add call fills in.
    EXPECT_TRUE(client.removeResponseDescriptorForObjectClass(
        mapping, json, RestMethodAny, pattern, QString(), restSuccessfulStatusCodes()));
    EXPECT_FALSE(client.removeResponseDescriptorForObjectClass(
        mapping, json, RestMethodAny, pattern, QString(), restSuccessfulStatusCodes()));
    EXPECT_FALSE(client.addResponseDescriptorForObjectClass(mapping, json, QString()));
    EXPECT_FALSE(client.addResponseDescriptorForObjectClass(RestObjectMapping(), json, pattern));
    EXPECT_FALSE(client.addRequestDescriptorForObjectClass(RestObjectMapping(), json));
}

TEST_F(CXRestClientTest, HttpFailuresKeepTheirStatusAndBody)
{
    reply(PeerReply::json(R"({"message":"forbidden"})", 403));
    Outcome outcome;
    client.getObject(nullptr, json, QStringLiteral("/lorimel/x"), {}, {}, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), RestError::kBadServerResponse);
    EXPECT_EQ(outcome.error->localizedDescription(), QStringLiteral("Expected status code in (200-299), got 403"));
    // The reply's body travels inside the error as text, so a caller can still read the server's
    // own message.
    EXPECT_EQ(outcome.error->userInfo().value(RestError::NSLocalizedRecoverySuggestionErrorKey).toString(),
        QStringLiteral(R"({"message":"forbidden"})"));
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(outcome.error), 403);
    EXPECT_EQ(CXRestClient::responseFromNetworkingError(outcome.error)->statusCode, 403);

    // Wrapped in an error of our own, the status is still found.
    const ErrorPtr wrapped = ErrorCustom::errorWithDomain(
        QStringLiteral("Outer"), 1, 1, QStringLiteral("r"), ErrorCustom::object(outcome.error));
    // The wrapper's own code is 1, so 403 can only come from the nested error. The domain below is
    // likewise the inner one, not "Outer".
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(wrapped), 403);
    EXPECT_EQ(CXRestClient::domainFromNetworkingError(wrapped), NSURLErrorDomain);
}

TEST(CXRestClientErrors, StatusCodeWithoutAReply)
{
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(nullptr), CXRestClient::kStatusCodeNotFound);
    // With no HTTP reply attached, an error from an unrelated domain yields its own code, 77. The
    // transport error below yields kStatusCodeNotFound instead, so its code cannot be mistaken for
    // an HTTP status.
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(std::make_shared<const Error>(QStringLiteral("D"), 77)), 77);
    EXPECT_EQ(CXRestClient::statusCodeFromNetworkingError(UrlError::errorFromCurlCode(7, QStringLiteral("u"))),
        CXRestClient::kStatusCodeNotFound);
    EXPECT_FALSE(CXRestClient::responseFromNetworkingError(nullptr));
    EXPECT_TRUE(CXRestClient::domainFromNetworkingError(nullptr).isNull());
}

TEST_F(CXRestClientTest, HandlersRunOnTheCallbackQueuesElseOnTheMainQueue)
{
    Outcome onMain;
    client.getObject(nullptr, json, QStringLiteral("/lorimel/x"), {}, {}, onMain.success(), onMain.failure());
    ASSERT_TRUE(onMain.wait());
    EXPECT_TRUE(onMain.onMainThread);

    OperationQueue callbacks;
    // The queue is passed by address and is destroyed before the fixture's client, so no request
    // may use it after this test body ends.
    client.setSuccessCallbackQueue(&callbacks);
    client.setFailureCallbackQueue(&callbacks);
    Outcome onQueue;
    client.getObject(nullptr, json, QStringLiteral("/lorimel/x"), {}, {}, onQueue.success(), onQueue.failure());
    ASSERT_TRUE(onQueue.wait());
    EXPECT_FALSE(onQueue.onMainThread);
    // done turns true inside the handler, so the operation may still be returning when wait()
    // ends; the queue is drained before it goes out of scope.
    callbacks.waitUntilAllOperationsAreFinished();
}

// Managers and the time-out replaced on one thread while another reads them: a replaced manager
// may go away at once, so every read must be whole.
TEST_F(CXRestClientTest, ManagersAndSettingsMayChangeWhileOtherThreadsRead)
{
    std::atomic<bool> stop {false};
    std::thread changer([&] {
        for (int round = 0; !stop; ++round) {
            client.setJsonObjectManager(std::make_shared<RestObjectManager>(
                std::make_shared<RestHttpClient>(base()), RestObjectManager::kMIMETypeJSON));
            client.setTimeOutInterval(round % 2 == 0 ? 5.0 : 10.0);
        }
    });
    for (int read = 0; read < 20000; ++read) {
        // The local pointer shares ownership, so this manager stays alive for the checks below
        // even if the other thread replaces it at once.
        const RestObjectManagerPtr manager = client.jsonObjectManager();
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->baseURL(), base());
        const double timeOut = client.timeOutInterval();
        // 60 is allowed because the reads may begin before the other thread has set its first
        // value.
        EXPECT_TRUE(timeOut == 60.0 || timeOut == 5.0 || timeOut == 10.0) << timeOut;
    }
    stop = true;
    changer.join();
}

TEST_F(CXRestClientTest, TimeOutAndCancelEndInTheFailureHandler)
{
    reply(PeerReply {200, {}, "{}", 3000, -1});
    client.setTimeOutInterval(0.3);
    Outcome timedOut;
    client.getObject(nullptr, json, QStringLiteral("/lorimel/slow"), {}, {}, timedOut.success(), timedOut.failure());
    ASSERT_TRUE(timedOut.wait());
    ASSERT_TRUE(timedOut.error);
    EXPECT_EQ(timedOut.error->code(), UrlError::kTimedOut);

    // Raised so that the second request cannot time out before it is cancelled.
    client.setTimeOutInterval(30);
    Outcome cancelled;
    client.getObject(nullptr, json, QStringLiteral("/lorimel/slow"), {}, {}, cancelled.success(), cancelled.failure());
    // The count includes the request that timed out. Waiting for the second one makes sure that
    // the cancel meets a request the peer has already received.
    ASSERT_TRUE(peer.waitForRequests(2, 5000));
    client.cancellAllRestOperation();
    client.waitAllRestOperaitonAreFinished();
    // Finished operations do not mean that the handler has run: it may still be queued for the
    // main thread, which has to spin its event loop to deliver it.
    ASSERT_TRUE(cancelled.wait());
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->code(), UrlError::kCancelled);
}

TEST_F(CXRestClientTest, DownloadsHandBackBytesAndImages)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = CXRestClient::dataForImage(image, QStringLiteral("image/png"));
    ASSERT_FALSE(png.isEmpty());
    // image/jpg is accepted while image/jpeg gives a null array, so the spelling of the type
    // matters to callers.
    EXPECT_FALSE(CXRestClient::dataForImage(image, QStringLiteral("image/jpg")).isEmpty());
    EXPECT_TRUE(CXRestClient::dataForImage(image, QStringLiteral("image/jpeg")).isNull());
    reply(PeerReply {200, {{"Content-Type", "image/png"}}, png});

    std::atomic<bool> gotData {false};
    QByteArray data;
    // The JSON manager is used on purpose of the check: the bytes come back as sent, with no
    // attempt to parse them.
    client.getDataWithObject(nullptr, json, QStringLiteral("/lorimel/file"), {}, {{"X-Key", "1"}},
        [&](const RestHttpRequestOperationPtr&, const QByteArray& body) {
            data = body;
            gotData = true;
        },
        {});
    ASSERT_TRUE(spinEventLoopUntil([&] { return gotData.load(); }));
    EXPECT_EQ(data, png);

    std::atomic<bool> gotImage {false};
    QImage downloaded;
    client.getImageWithObject(nullptr, client.imageObjectManager(), QStringLiteral("/lorimel/image"), {},
        {{"X-Key", "1"}},
        [&](const HttpRequest&, const HttpResponse&, const QImage& decoded) {
            downloaded = decoded;
            gotImage = true;
        },
        {});
    ASSERT_TRUE(spinEventLoopUntil([&] { return gotImage.load(); }));
    // The peer still replies with the encoded PNG, so a size of 4 by 3 shows that the handler
    // received a decoded picture.
    EXPECT_EQ(downloaded.size(), QSize(4, 3));
}

TEST_F(CXRestClientTest, MultipartUploadCarriesTheFileAndParameters)
{
    Outcome outcome;
    client.multipartFormRequestWithObject(nullptr, json, RestMethodPOST, QStringLiteral("/lorimel/upload"), "FILEDATA",
        QStringLiteral("file"), QStringLiteral("a\"b.txt"), QStringLiteral("text/plain"), jsonObject(R"({"p":"1"})"),
        {}, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    const PeerRequest sent = peer.requests().value(0);
    EXPECT_TRUE(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(sent.body.contains("name=\"p\"\r\n\r\n1\r\n"));
    // The quote in the file name is sent as %22; a bare one would end the quoted filename value
    // early.
    EXPECT_TRUE(
        sent.body.contains("name=\"file\"; filename=\"a%22b.txt\"\r\nContent-Type: text/plain\r\n\r\nFILEDATA"));
}

TEST(CXRestClientAddresses, DisplayTextSortsAndFilters)
{
    // With only loopback and IPv6 addresses given, nothing is left to show and the placeholder is
    // returned.
    EXPECT_EQ(CXRestClient::ipAddressForDisplay({QStringLiteral("127.0.0.1"), QStringLiteral("::1")}),
        QStringLiteral("?.?.?.?"));
    // The IPv6 address is dropped, the rest are sorted and joined with four spaces.
    EXPECT_EQ(CXRestClient::ipAddressForDisplay(
                  {QStringLiteral("192.168.1.5"), QStringLiteral("fe80::1"), QStringLiteral("10.0.0.2")}),
        QStringLiteral("10.0.0.2    192.168.1.5"));
    // The raw list still contains loopback; the filtering belongs to the display text alone.
    EXPECT_TRUE(CXRestClient::ipAddresses().contains(QStringLiteral("127.0.0.1")));
}

} // namespace
