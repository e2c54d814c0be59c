/*
 * Checks Baidu look-ups against a test peer that plays the site. The first request loads the home
 * page for its gtk value, token and cookie; a script then signs the text with the gtk, and the
 * signed form is posted to /v2transapi, whose JSON reply becomes HTML or plain text. The tests
 * script the replies and then read the peer's record of requests to see what was sent, how often
 * and in what order. The engine is a shared instance, so each test relies on the fixture for a
 * fresh start.
 */
#include "dictionary/webpage/BaiduDictionaryTranslationEngine.h"
#include "foundation/errors/ErrorCustom.h"
#include "tests/dictionary/online/OnlineEngineTestSupport.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <atomic>

namespace {

const QString kGtk = QStringLiteral("320305.131321201");
// The ampersand and equals sign are there on purpose. Sent without escaping, this token would be
// read as token=t0k followed by a separate field en=1.
const QString kToken = QStringLiteral("t0k&en=1");

class BaiduEngine : public OnlineEngineTest {
protected:
    // The base fixture is set up first, then the home page route is added. Its reply also sets a
    // cookie, which a later request must carry back.
    void SetUp() override
    {
        OnlineEngineTest::SetUp();
        m_peer.setRoute("/", [](const PeerRequest&) {
            PeerReply reply = WebPagePeer::html(WebPagePeer::baiduHomePage(kGtk, kToken));
            reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("BAIDUID=cookie42; Path=/")));
            return reply;
        });
    }

    // Answers the interface with the given replies in turn, the last one from then on.
    void answerInterface(QList<QByteArray> replies)
    {
        // The count is held by a shared pointer because the handler outlives this call and its
        // copies must advance together. With two replies the requests get indexes 0, 1, 1 and so
        // on. The list needs at least one reply, since an empty one would give index -1. Calling
        // the method again installs a new handler that starts from 0.
        auto served = std::make_shared<std::atomic<int>>(0);
        m_peer.setRoute("/v2transapi", [replies, served](const PeerRequest&) {
            const int index = std::min<int>(served->fetch_add(1), static_cast<int>(replies.size()) - 1);
            return PeerReply::json(replies.at(index));
        });
    }

    BaiduDictionaryTranslationEngine& engine() { return BaiduDictionaryTranslationEngine::sharedInstance(); }
};

} // namespace

// Making the engine contacts nobody: no page access exists until the first request needs it, and then
// it loads the home page.
TEST_F(BaiduEngine, LoadsTheHomePageOnFirstUse)
{
    // Counts the access controllers parented anywhere below the application object, which shows
    // whether a page access exists without asking the engine.
    const auto pageAccesses
        = [] { return QCoreApplication::instance()->findChildren<BaiduWebApiAccessController*>().size(); };
    EXPECT_EQ(engine().engineName(), u"MLS_Baidu");
    // Lets work queued by creating the engine run first, so that a delayed page access would show
    // up in the count of zero.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(pageAccesses(), 0);

    answerInterface({R"({"trans_result": {"data": [{"dst": "ok"}]}})"});
    ErrorPtr error;
    offMainThread([&] {
        return engine().dictionaryWithString(
            QStringLiteral("first"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseSimplified"), &error);
    });
    EXPECT_FALSE(error);
    EXPECT_EQ(pageAccesses(), 1);
    EXPECT_EQ(m_peer.requestCount("/"), 1);
}

TEST_F(BaiduEngine, SignedDictionaryRequestWithThePagesCookieAndToken)
{
    answerInterface(
        {R"({"trans_result": {"data": [{"dst": "跑"}]}, "dict_result": {"simple_means": {"word_name": "run"}}})"});
    // Each special character tests a different layer: the apostrophe and the newline must be
    // escaped inside the script call that signs the text, the ampersand inside the posted form.
    // None of that escaping may show in the query the peer decodes.
    const QString text = QStringLiteral("it's\nrun & go");
    ErrorPtr error;
    const QString html = offMainThread([&] {
        return engine().dictionaryWithString(
            text, QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseSimplified"), &error);
    });
    EXPECT_FALSE(error);
    // Only the beginning is compared, because the dictionary part follows the translation. The
    // space after the word belongs to the generated markup.
    EXPECT_TRUE(html.startsWith(u"<div class=\"trans_result\"><div class=\"trans_result_dst\">跑 </div></div>"))
        << html.toStdString();

    const QList<PeerRequest> requests = m_peer.requests("/v2transapi");
    ASSERT_EQ(requests.size(), 1);
    const PeerRequest& request = requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(WebPagePeer::queryValue(request, QStringLiteral("query")), text) << "sent whole and unescaped";
    EXPECT_EQ(WebPagePeer::queryValue(request, QStringLiteral("token")), kToken);
    EXPECT_EQ(WebPagePeer::queryValue(request, QStringLiteral("from")), u"en");
    EXPECT_EQ(WebPagePeer::queryValue(request, QStringLiteral("to")), u"zh");
    // Only the shape of the signature is checked, two numbers joined by a dot, and not its value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$"))
                    .match(WebPagePeer::queryValue(request, QStringLiteral("sign")))
                    .hasMatch());
    EXPECT_TRUE(request.header("Cookie").contains("BAIDUID=cookie42"));
}

// A refusal makes the page stale: it is loaded again and the dictionary request sent once more.
TEST_F(BaiduEngine, RefusedDictionaryRequestReloadsAndRetriesOnce)
{
    answerInterface({R"({"errno": 997})", R"({"trans_result": {"data": [{"dst": "ok"}]}})"});
    ErrorPtr error;
    const QString html = offMainThread([&] {
        return engine().dictionaryWithString(
            QStringLiteral("retry"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseSimplified"), &error);
    });
    EXPECT_FALSE(error);
    EXPECT_TRUE(html.contains(u"ok"));
    // Suppose the paths are "/", "/v2transapi", "/", "/v2transapi". Then refused is 1, retried is
    // 3, and mid(1, 2) holds the first post and the reload. The initial page load at index 0 stays
    // outside the slice and cannot satisfy the check.
    const QList<QByteArray> paths = m_peer.paths();
    const qsizetype refused = paths.indexOf("/v2transapi");
    const qsizetype retried = paths.lastIndexOf("/v2transapi");
    EXPECT_EQ(m_peer.requestCount("/v2transapi"), 2);
    EXPECT_TRUE(paths.mid(refused, retried - refused).contains("/")) << "the page is loaded again between the two";
}

TEST_F(BaiduEngine, TranslationWhosePartsAllFailIsEmptyWithTheLastError)
{
    answerInterface({R"({"error": 54003})"});
    ErrorPtr error;
    const QString translation = offMainThread([&] {
        return engine().translationWithString(
            QStringLiteral("refused"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseSimplified"), &error);
    });
    // Failure here is an empty string that is not null, so callers have to look at the error to
    // tell it from a real result.
    EXPECT_FALSE(translation.isNull());
    EXPECT_TRUE(translation.isEmpty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), BaiduWebApiAccessController::kCodeServerError);
    EXPECT_EQ(error->localizedFailureReason(), u"baidu server error = 54003");
    EXPECT_EQ(m_peer.requestCount("/v2transapi"), 1) << "a translation part is not repeated";

    // The next look-up that succeeds reports no error.
    answerInterface({R"({"trans_result": {"data": [{"dst": "fine"}]}})"});
    const QString recovered = offMainThread([&] {
        return engine().dictionaryWithString(
            QStringLiteral("fine"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseSimplified"), &error);
    });
    EXPECT_TRUE(recovered.contains(u"fine"));
    // The variable still held the 54003 failure when the look-up began, so the successful call
    // itself has to clear it.
    EXPECT_FALSE(error);
}

TEST_F(BaiduEngine, ThePageAddressShowsTheTextInItsFragment)
{
    ErrorPtr error;
    const QUrl url = engine().dictionaryTranslationURLWithString(
        QStringLiteral("rock & roll#2 ü"), QStringLiteral("en"), QStringLiteral("zh"), &error);
    EXPECT_FALSE(error);
    // In this fragment the ampersand stays as it is, while the hash becomes %23, the space %20 and
    // ü its two UTF-8 bytes %C3%BC. The method takes short language codes, not the MLS names used
    // for look-ups.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
        m_peer.origin().toString() + QStringLiteral("/#en/zh/rock%20&%20roll%232%20%C3%BC"));
    EXPECT_EQ(m_peer.requestCount("/"), 0);

    // A null text gives an invalid URL and a parameter error.
    ErrorPtr missing;
    EXPECT_FALSE(
        engine()
            .dictionaryTranslationURLWithString(QString(), QStringLiteral("en"), QStringLiteral("zh"), &missing)
            .isValid());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code(), ErrorCustom::kCodeParameterInvalidity);

    // Flags of zero mean that the network is not reachable. The arguments are otherwise valid, so
    // only the flags can cause this refusal. The provider stays in force after this line, which is
    // why this check comes last.
    NetworkReachability::setFlagsProvider([](const NetworkReachability&) -> std::optional<quint32> { return 0; });
    ErrorPtr unreachable;
    EXPECT_FALSE(engine()
                     .dictionaryTranslationURLWithString(
                         QStringLiteral("rock"), QStringLiteral("en"), QStringLiteral("zh"), &unreachable)
                     .isValid());
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->code(), OnlineBaseDictionaryTranslationEngine::kCodeNetworkFailed);
}

// A signing script that throws: the failure names the text as the call quoted it and carries the
// script's own message; nothing is sent.
TEST_F(BaiduEngine, AFailedSignatureCarriesTheScriptsError)
{
    // The peer has a good reply ready, so the count of zero at the end shows that no request was
    // made, not that one failed.
    answerInterface({R"({"trans_result": {"data": [{"dst": "never"}]}})"});
    // A separate access controller is used so that its script can be replaced without touching the
    // one behind the shared engine.
    BaiduWebApiAccessController access;
    access.setMainScript(QStringLiteral("function hash(text, gtk) { throw new Error('no signing today'); }"));
    ErrorPtr failure;
    bool answered = false;
    access.lookupWithString(QStringLiteral("it's\nhere"), QStringLiteral("en"), QStringLiteral("zh"),
        [&](const QString& html, const ErrorPtr& error) {
            EXPECT_TRUE(html.isNull());
            failure = error;
            answered = true;
        });
    // The answer arrives through the event loop, so the test has to keep it spinning. The 90
    // seconds are an upper limit, not a delay.
    ASSERT_TRUE(spinEventLoopUntil([&] { return answered; }, std::chrono::seconds(90)));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), ErrorCustom::kCodeOperationFailed);
    // The reason holds a backslash before the apostrophe, and a backslash and an n in place of the
    // line break.
    EXPECT_EQ(failure->localizedFailureReason(), u"hash failed -> it\\'s\\nhere");
    // The script's exception travels as a second error nested in the user info of the first.
    const ErrorPtr scriptError = failure->userInfo().value(ErrorCustom::kKeyObject).value<ErrorPtr>();
    ASSERT_TRUE(scriptError);
    EXPECT_TRUE(scriptError->localizedFailureReason().contains(u"no signing today"));
    EXPECT_EQ(m_peer.requestCount("/v2transapi"), 0);
}

TEST(BaiduPageValues, OneQuotedMatchIsTheValue)
{
    // A value counts only if the pattern matches once and the match holds a single quoted string.
    // The newline in "two matches" matters: the dot does not cross it, so there are two matches.
    // In "extra quotes" the greedy pattern runs on to the last apostrophe and takes in both
    // strings. QString() compares equal to an empty string too, so these cases do not tell null
    // from empty.
    const struct {
        const char* name;
        QString pattern;
        QString source;
        QString expected;
    } cases[] = {
        {"apostrophes", QStringLiteral("gtk: '.*'"), QStringLiteral("a = {gtk: '1.2'}"), QStringLiteral("1.2")},
        {"double quotes", QStringLiteral("window.gtk = \".*\""), QStringLiteral("window.gtk = \"3.4\";"),
            QStringLiteral("3.4")},
        {"two matches", QStringLiteral("gtk: '.*'"), QStringLiteral("gtk: '1'\ngtk: '2'"), QString()},
        {"extra quotes", QStringLiteral("token: '.*'"), QStringLiteral("token: 'a', b: 'c'"), QString()},
        {"none", QStringLiteral("token: '.*'"), QStringLiteral("nothing"), QString()},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(BaiduWebApiAccessController::valueWithPattern(testCase.pattern, testCase.source), testCase.expected)
            << testCase.name;
}
