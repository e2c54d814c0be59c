/*
 * Runs the Yahoo dictionary engine against pages served by a test peer and checks what it cuts out
 * of them. A fixture test sets a page for a path, asks for a word in a language pair, and looks at
 * the entries, the error and in one case the request sent. In these cases pairs with Japanese are
 * answered from /search/dsearch and those with traditional or Hong Kong Chinese from /search.
 * Entries, null without an error and null with an error are three separate outcomes. The last test
 * hands its page straight to the parser.
 */
#include "dictionary/online/YahooDictionaryTranslationEngine.h"
#include "foundation/errors/ErrorCustom.h"
#include "tests/dictionary/online/OnlineEngineTestSupport.h"

namespace {

using YahooEngine = OnlineEngineTest;

// One shared instance serves all the tests, so anything it kept would carry over from one to the
// next.
YahooDictionaryTranslationEngine& engine()
{
    return YahooDictionaryTranslationEngine::sharedInstance();
}

} // namespace

// A block is found only after the blocks found before it: DSm2 before DSm1 is passed over.
TEST_F(YahooEngine, JapaneseEntriesInBlockOrder)
{
    m_peer.setPage("/search/dsearch", WebPagePeer::yahooJapanPage({"DSm2", "DSm1", "DSm3"}));
    ErrorPtr error;
    const QString entries = engine().dictionaryWithString(
        QStringLiteral("run & jump"), QStringLiteral("MLS_Japanese(Portrait)"), QStringLiteral("MLS_English"), &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(entries,
        u"<!-- DSm1 --><div class=\"DSm1\">entry DSm1</div><!-- /DSm1 -->"
        u"<!-- DSm3 --><div class=\"DSm3\">entry DSm3</div><!-- /DSm3 -->");
    const QList<PeerRequest> requests = m_peer.requests("/search/dsearch");
    // Asserted rather than expected, because first() below needs a non-empty list.
    ASSERT_EQ(requests.size(), 1);
    // The raw value is compared because a decoded one would hide the escaping: a bare & would end
    // the parameter and cut the word down to "run ".
    EXPECT_EQ(WebPagePeer::rawQueryValue(requests.first(), "p"), "run%20%26%20jump");
    EXPECT_EQ(WebPagePeer::queryValue(requests.first(), QStringLiteral("dic_id")), u"ejje");
}

TEST_F(YahooEngine, NoResultPagesGiveNothingWithoutError)
{
    // A word can be missing in two ways: the page carries the site's own no-result marker, or it
    // has none of the known blocks. Both must give null and leave the error unset, as neither is a
    // failure.
    const struct {
        const char* name;
        QByteArray path;
        QByteArray page;
        const char* from;
        const char* to;
    } cases[] = {
        {"Japanese marker", "/search/dsearch", WebPagePeer::yahooJapanNoResultPage(), "MLS_English", "MLS_Japanese"},
        {"Japanese page without blocks", "/search/dsearch", WebPagePeer::yahooJapanPage({}), "MLS_Japanese",
            "MLS_Japanese"},
        {"Chinese marker", "/search", WebPagePeer::yahooTaiwanNoResultPage(), "MLS_ChineseTraditional", "MLS_English"},
    };
    for (const auto& testCase : cases) {
        m_peer.setPage(testCase.path, testCase.page);
        // A fresh error for each case keeps one row's failure from showing up in the next.
        ErrorPtr error;
        EXPECT_TRUE(engine()
                        .dictionaryWithString(QStringLiteral("word"), QString::fromLatin1(testCase.from),
                            QString::fromLatin1(testCase.to), &error)
                        .isNull())
            << testCase.name;
        EXPECT_FALSE(error) << testCase.name;
    }
}

TEST_F(YahooEngine, ChineseEntriesLoseTheSitesFurniture)
{
    // The page mixes what must go with what must stay: layout classes around
    // dictionaryExplanation, and a compText block with line breaks inside, followed by a
    // paragraph.
    m_peer.setPage("/search",
        WebPagePeer::yahooTaiwanPage("<div class=\"fl-l dictionaryExplanation ml-10 pl-20\">跑</div>"
                                     "<div class=\"compText mr-10 d-ib\">\r\nad\r\n</div><p>keep</p>"));
    ErrorPtr error;
    const QString entries = engine().dictionaryWithString(
        QStringLiteral("run"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseTraditional"), &error);
    EXPECT_FALSE(error);
    // The two blanks after dictionaryExplanation are those that stood before ml-10 and pl-20; only
    // the class names are taken out. The compText block goes whole.
    EXPECT_EQ(entries, u"<div class=\"dictionaryExplanation  \">跑</div><p>keep</p>");
}

TEST_F(YahooEngine, PairsWithoutASiteAndFailedFetches)
{
    ErrorPtr unsupported;
    // No page is set for this pair, and the error must name the language as the cause, not a
    // failed fetch.
    EXPECT_TRUE(engine()
                    .dictionaryWithString(QStringLiteral("run"), QStringLiteral("MLS_ChineseSimplified"),
                        QStringLiteral("MLS_English"), &unsupported)
                    .isNull());
    ASSERT_TRUE(unsupported);
    EXPECT_EQ(unsupported->code(), ErrorCustom::kCodeParameterInvalidity);
    EXPECT_EQ(unsupported->userInfo().value(ErrorCustom::kKeyObject).toString(), u"unsupported language");

    ErrorPtr failed;
    // The body is well-formed HTML, so it is the status 503 that has to turn the answer into an
    // error.
    m_peer.setPage("/search", "<html>busy</html>", 503);
    EXPECT_TRUE(engine()
                    .dictionaryWithString(QStringLiteral("run"), QStringLiteral("MLS_ChineseHongKong"),
                        QStringLiteral("MLS_English"), &failed)
                    .isNull());
    ASSERT_TRUE(failed);
    // The URL domain tells a failed fetch from the unsupported pair above, which carries a code of
    // ErrorCustom.
    EXPECT_EQ(failed->domain(), NSURLErrorDomain);
}

TEST(YahooEntries, JapaneseEntriesAreDecodedAndWrappedForArabic)
{
    // Holds both kinds of escape the parser undoes: the HTML entity for & and a percent-encoded
    // UTF-8 sequence of three bytes for あ.
    const QString page = QStringLiteral("<!-- DSm1 --><p>a &amp; b %E3%81%82</p><!-- /DSm1 -->");
    EXPECT_EQ(YahooDictionaryTranslationEngine::jpEntriesFromPage(page, QStringLiteral("MLS_English")),
        u"<!-- DSm1 --><p>a & b あ</p><!-- /DSm1 -->");
    // The entries are the same as for English; the language adds only the right-to-left wrapper
    // around them.
    EXPECT_EQ(YahooDictionaryTranslationEngine::jpEntriesFromPage(page, QStringLiteral("MLS_Arabic")),
        u"<div dir='rtl'><!-- DSm1 --><p>a & b あ</p><!-- /DSm1 --></div>");
    // A stray percent sign that decodes to no UTF-8 leaves the text as it was.
    const QString stray = QStringLiteral("<!-- DSm1 -->100%FF<!-- /DSm1 -->");
    EXPECT_EQ(YahooDictionaryTranslationEngine::jpEntriesFromPage(stray, QStringLiteral("MLS_English")), stray);
}
