/*
 * Runs requests through HttpTransport::perform against a LoopbackHttpPeer, whose handler builds
 * the reply and which records what it received. The tests check both ends: the response or error
 * handed back to the caller, and the request as the peer saw it. A complete reply counts as
 * success even with an error status; a false result with a UrlError code is for transfers that
 * break, time out, are cancelled or cannot connect. The response and error slots may be null.
 * Header lines are parsed without a peer, by feeding raw lines to readHttpHeaderLine.
 */
#include "foundation/rest/HttpTransport.h"
#include "foundation/rest/UrlError.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Resolves the path against the peer's origin, so a query in it, such as ?c=1, becomes the query
// of the URL.
HttpRequest requestTo(const LoopbackHttpPeer& peer, const QString& path)
{
    HttpRequest request;
    request.url = peer.origin().resolved(QUrl(path));
    return request;
}

TEST(HttpTransport, SendsMethodHeadersAndBodyAndReadsTheReply)
{
    LoopbackHttpPeer peer([](const PeerRequest& request) {
        PeerReply reply = PeerReply::json("{\"ok\":true}", 201);
        // Sends the received token back, so one exchange shows request headers going out and reply
        // headers coming in.
        reply.headers.append({"X-Echo", request.header("X-Token")});
        return reply;
    });
    HttpRequest request = requestTo(peer, QStringLiteral("/a/b?c=1"));
    request.method = "PATCH";
    request.headers = {{"X-Token", "abc"}, {"Content-Type", "application/json"}};
    request.body = "{\"x\":1}";

    HttpResponse response;
    ErrorPtr error;
    ASSERT_TRUE(HttpTransport::perform(request, &response, &error)) << error->description().toStdString();
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    // The lookup ignores case: the peer sends X-Echo and the test asks for x-echo.
    EXPECT_EQ(httpHeaderValue(response.headers, "x-echo"), "abc");
    EXPECT_EQ(response.mimeType(), "application/json");

    const PeerRequest seen = peer.requests().value(0);
    EXPECT_EQ(seen.method, "PATCH");
    EXPECT_EQ(seen.path, "/a/b");
    EXPECT_EQ(seen.query, "c=1");
    EXPECT_EQ(seen.body, "{\"x\":1}");
}

TEST(HttpTransport, AnErrorStatusIsStillAReply)
{
    LoopbackHttpPeer peer([](const PeerRequest&) { return PeerReply::json("{\"message\":\"no\"}", 403); });
    HttpResponse response;
    ErrorPtr error;
    ASSERT_TRUE(HttpTransport::perform(requestTo(peer, QStringLiteral("/")), &response, &error));
    EXPECT_EQ(response.statusCode, 403);
    EXPECT_FALSE(error);
}

// A body read as text: decoded as its bytes arrive, a character cut between two of curl's pieces
// (16 KiB apart) read whole, and bytes that are not UTF-8 told apart from an empty text.
struct TextCase {
    const char* name;
    QByteArray body;
    int status;
    std::optional<QString> text; // as the reply gives it
};

class HttpTransportText : public ::testing::TestWithParam<TextCase> { };

TEST_P(HttpTransportText, DecodesTheBodyAsItArrives)
{
    const TextCase& c = GetParam();
    LoopbackHttpPeer peer([&c](const PeerRequest&) { return PeerReply::text(c.body, c.status); });
    HttpRequest request = requestTo(peer, QStringLiteral("/"));
    request.bodyAsText = true;
    HttpResponse response;
    ErrorPtr error;
    ASSERT_TRUE(HttpTransport::perform(request, &response, &error)) << error->description().toStdString();
    EXPECT_EQ(response.text, c.text);
    // Null and empty QStrings compare equal, so the check above cannot show that an empty body
    // gives an empty but non-null text.
    if (c.text) {
        EXPECT_FALSE(response.text->isNull());
    }
    // An error reply keeps the head of its bytes to explain the failure.
    EXPECT_EQ(response.body, c.status == 200 ? QByteArray() : c.body);
}

// One single-byte character and 40000 two-byte ones make 80001 bytes. The leading x puts the
// two-byte characters at odd offsets, so a cut at an even offset such as 16384 falls inside one.
const QByteArray kCutCharacters = 'x' + QString(40000, u'\u00e9').toUtf8();

// In NotUtf8 the bad byte sits at offset 20000, after a first 16 KiB piece that decodes well.
// EndsInsideACharacter stops two bytes into a three-byte character, which shows only when the body
// ends.
INSTANTIATE_TEST_SUITE_P(Cases, HttpTransportText,
    ::testing::Values(TextCase {"Empty", "", 200, QStringLiteral("")},
        TextCase {"CharactersAcrossPieces", kCutCharacters, 200, QString::fromUtf8(kCutCharacters)},
        TextCase {"NotUtf8", QByteArray(20000, ' ') + "\xff", 200, std::nullopt},
        TextCase {"EndsInsideACharacter", "ab\xe2\x82", 200, std::nullopt},
        TextCase {"ErrorStatusKeepsBytes", "no", 500, std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(HttpTransport, HeaderLineBreaksCannotAddHeaders)
{
    LoopbackHttpPeer peer([](const PeerRequest&) { return PeerReply::text("ok"); });
    HttpRequest request = requestTo(peer, QStringLiteral("/"));
    request.headers = {{"X-Name", "a\r\nX-Injected: 1"}};
    ASSERT_TRUE(HttpTransport::perform(request, nullptr, nullptr));
    EXPECT_TRUE(peer.requests().value(0).header("X-Injected").isNull());
}

TEST(HttpHeaderLines, StatusLinesStartOverAndNamelessLinesAreIgnored)
{
    HttpHeaderList headers;
    // The second status line begins a new reply, as after a redirect, so the Location of the 302
    // must be dropped.
    for (const char* line : {"HTTP/1.1 302 Found\r\n", "Location: /a\r\n", "HTTP/1.1 200 OK\r\n",
             "Content-Type:  text/plain ; charset=utf-8 \r\n", ": no name\r\n", "no colon\r\n", "X-Empty:\r\n", "\r\n"})
        readHttpHeaderLine(headers, line);
    // Spaces around the value go, but the one before the semicolon stays; mimeType() later cuts it
    // off with the parameter.
    const HttpHeaderList expected {{"Content-Type", "text/plain ; charset=utf-8"}, {"X-Empty", ""}};
    EXPECT_EQ(headers, expected);
    HttpResponse response;
    response.headers = headers;
    EXPECT_EQ(response.mimeType(), "text/plain");
}

struct FailureCase {
    const char* name;
    PeerReply reply;
    double timeout;
    qint64 code;
};

class HttpTransportFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(HttpTransportFailure, MapsToTheUrlErrorCode)
{
    const FailureCase& failure = GetParam();
    LoopbackHttpPeer peer([&failure](const PeerRequest&) { return failure.reply; });
    HttpRequest request = requestTo(peer, QStringLiteral("/x"));
    request.timeoutInterval = failure.timeout;
    ErrorPtr error;
    EXPECT_FALSE(HttpTransport::perform(request, nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), NSURLErrorDomain);
    EXPECT_EQ(error->code(), failure.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpTransportFailure,
    ::testing::Values(
        FailureCase {"CutShort", PeerReply {200, {}, "0123456789", 0, 4}, 5.0, UrlError::kNetworkConnectionLost},
        FailureCase {"IdleTooLong", PeerReply {200, {}, "late", 3000, -1}, 0.3, UrlError::kTimedOut}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(HttpTransport, NobodyListeningCannotConnect)
{
    quint16 port = 0;
    {
        // This peer exists only to obtain a port. It is gone before the request starts, so nothing
        // listens there.
        LoopbackHttpPeer closed([](const PeerRequest&) { return PeerReply::text(""); });
        port = closed.port();
    }
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ErrorPtr error;
    EXPECT_FALSE(HttpTransport::perform(request, nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UrlError::kCannotConnectToHost);
}

TEST(HttpTransport, CancellingStopsAWaitingTransfer)
{
    LoopbackHttpPeer peer([](const PeerRequest&) { return PeerReply {200, {}, "late", 5000, -1}; });
    std::atomic<bool> cancelled {false};
    std::thread canceller([&] {
        // Waits until the peer has the request, so that cancelling hits a transfer already waiting
        // for its reply.
        peer.waitForRequests(1, 5000);
        cancelled = true;
    });
    ErrorPtr error;
    EXPECT_FALSE(HttpTransport::perform(
        requestTo(peer, QStringLiteral("/")), nullptr, &error, [&] { return cancelled.load(); }));
    // Joined before the assertions, because ASSERT_TRUE may return early and destroying a joinable
    // thread ends the process.
    canceller.join();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UrlError::kCancelled);
}

} // namespace
