/*
 * Fetches pages from the loopback peer through the base engine's responseStringWithURL and checks
 * both the text and the error it leaves behind. Each test sets up the routes it needs, then asks
 * with an error slot. A failure is a null string plus an error, whose domain tells a bad HTTP
 * status from a problem the engine reports itself.
 */
#include "dictionary/online/OnlineBaseDictionaryTranslationEngine.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/RestRequestOperation.h"
#include "tests/dictionary/online/OnlineEngineTestSupport.h"

namespace {

class FetchingEngine : public OnlineBaseDictionaryTranslationEngine {
public:
    // This name turns up as the domain of the errors the engine reports itself, which the table of
    // bad requests below checks.
    QString className() const override { return QStringLiteral("FetchingEngine"); }
};

using OnlineFetch = OnlineEngineTest;

} // namespace

TEST_F(OnlineFetch, AnswersTheBodyAsABrowserWithoutCookies)
{
    m_peer.setRoute("/page", [](const PeerRequest&) {
        PeerReply reply = WebPagePeer::html(QStringLiteral("<p>grüß</p>").toUtf8());
        reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=1")));
        return reply;
    });
    FetchingEngine engine;
    ErrorPtr error;
    const QUrl url(m_peer.origin().toString() + QStringLiteral("/page"));
    EXPECT_EQ(engine.responseStringWithURL(url, 5, &error), u"<p>grüß</p>");
    // The second fetch is the real cookie check: the first reply sets one, and it must not come
    // back with this request.
    EXPECT_EQ(engine.responseStringWithURL(url, 5, &error), u"<p>grüß</p>");
    EXPECT_FALSE(error);
    const QList<PeerRequest> requests = m_peer.requests("/page");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).header("User-Agent"), OnlineBaseDictionaryTranslationEngine::kUserAgent.toUtf8());
    EXPECT_TRUE(requests.at(1).header("Cookie").isNull());
}

// An error page is a failure, not an answer, whatever its body.
TEST_F(OnlineFetch, StatusOutsideSuccessIsAFailure)
{
    m_peer.setPage("/gone", "<html><body>Not found, but here is a page</body></html>", 404);
    FetchingEngine engine;
    ErrorPtr error;
    EXPECT_TRUE(engine.responseStringWithURL(QUrl(m_peer.origin().toString() + "/gone"), 5, &error).isNull());
    ASSERT_TRUE(error);
    // A bad status carries the URL error domain, not the engine's class name.
    EXPECT_EQ(error->domain(), NSURLErrorDomain);
    EXPECT_EQ(error->code(), RestError::kBadServerResponse);
}

TEST_F(OnlineFetch, BadRequestsAndBodiesAreReported)
{
    // The length is passed because the bytes contain a NUL, where a plain literal would end. 0xFF
    // never occurs in valid UTF-8, so decoding has to fail.
    m_peer.setRoute("/binary", [](const PeerRequest&) { return PeerReply::text(QByteArray("\xff\xfe\x00zz", 5)); });
    m_peer.setRoute("/empty", [](const PeerRequest&) { return PeerReply::text(QByteArray()); });
    const struct {
        const char* name;
        QUrl url;
        qint64 code;
    } cases[] = {
        {"missing address", QUrl(), ErrorCustom::kCodeParameterInvalidity},
        {"not a web address", QUrl(QStringLiteral("file:///etc/passwd")), ErrorCustom::kCodeOperationFailed},
        {"not UTF-8", QUrl(m_peer.origin().toString() + "/binary"), ErrorCustom::kCodeOperationFailed},
        {"no body", QUrl(m_peer.origin().toString() + "/empty"), ErrorCustom::kCodeOperationFailed},
    };
    FetchingEngine engine;
    for (const auto& testCase : cases) {
        // A fresh slot for each case, since an error already in it is kept and would hide the next
        // one.
        ErrorPtr error;
        EXPECT_TRUE(engine.responseStringWithURL(testCase.url, 5, &error).isNull()) << testCase.name;
        ASSERT_TRUE(error) << testCase.name;
        EXPECT_EQ(error->domain(), u"FetchingEngine") << testCase.name;
        EXPECT_EQ(error->code(), testCase.code) << testCase.name;
    }
}

TEST_F(OnlineFetch, KeepsAnErrorAlreadyInTheSlot)
{
    FetchingEngine engine;
    const ErrorPtr earlier = ErrorCustom::errorWithDomain(QStringLiteral("Earlier"), 7, __LINE__, QStringLiteral("x"));
    ErrorPtr error = earlier;
    EXPECT_TRUE(engine.responseStringWithURL(QUrl(m_peer.origin().toString() + "/nowhere"), 5, &error).isNull());
    // The fetch fails too, yet the slot must still hold the earlier error, so the first cause is
    // what the caller sees.
    EXPECT_EQ(error, earlier);
}
