/*
 * Checks the Google engine, and the default engine that chooses between Google and Yahoo, against
 * a test peer. A dictionary look-up only builds a page address and fetches nothing, whereas a
 * translation splits its text, fetches the mobile page for each part, scrapes the answers and
 * joins them, posting a notification per part. The tests compare the results with the requests the
 * peer recorded. Because one peer stands for both sites, the request path shows which engine did
 * the work.
 */
#include "dictionary/webpage/GoogleDictionaryTranslationEngine.h"
#include "dictionary/webpage/DefaultOnlineDictionaryTranslationEngine.h"
#include "foundation/errors/ErrorCustom.h"
#include "platform/core/NotificationCenter.h"
#include "tests/dictionary/online/OnlineEngineTestSupport.h"

namespace {

using GoogleEngine = OnlineEngineTest;

GoogleDictionaryTranslationEngine& google()
{
    return GoogleDictionaryTranslationEngine::sharedInstance();
}

// The mobile page answers each part with its own text in a "t0" division.
void echoMobilePages(WebPagePeer& peer)
{
    // Since the peer echoes the decoded text, a translation equal to its input proves that
    // splitting and joining lost nothing. An ampersand sent without escaping would end the q value
    // early and break that equality.
    peer.setRoute("/m", [](const PeerRequest& request) {
        return WebPagePeer::html(
            WebPagePeer::googleMobilePage({WebPagePeer::queryValue(request, QStringLiteral("q"))}));
    });
}

} // namespace

// The dictionary look-up answers the translation page's address, loading nothing.
TEST_F(GoogleEngine, DictionaryAnswersThePageAddress)
{
    ErrorPtr error;
    const QString address = OnlineEngineTest::offMainThread([&] {
        return google().dictionaryWithString(
            QStringLiteral("salt & pepper"), QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese"), &error);
    });
    EXPECT_FALSE(error);
    // The text is one value in a query, so its ampersand must become %26 or it would start a new
    // parameter.
    EXPECT_EQ(address, m_peer.origin().toString() + QStringLiteral("/?sl=en&tl=ja&text=salt%20%26%20pepper"));
    EXPECT_EQ(m_peer.requestCount("/"), 0);

    ErrorPtr missing;
    EXPECT_TRUE(
        google()
            .dictionaryWithString(QString(), QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese"), &missing)
            .isNull());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code(), ErrorCustom::kCodeParameterInvalidity);
}

TEST_F(GoogleEngine, TheTranslatePageAddressCarriesItsWordsInTheFragment)
{
    const QUrl url = google().dictionaryURLWithString(
        QStringLiteral("salt & pepper#1"), QStringLiteral("en"), QStringLiteral("ja"), nullptr);
    // The fragment is itself a list of fields joined by ampersands. The text's own ampersand and
    // hash are therefore escaped as %26 and %23, while the separators stay plain.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
        m_peer.origin().toString()
            + QStringLiteral("/m/translate#view=home&op=translate&sl=en&tl=ja&text=salt%20%26%20pepper%231"));

    ErrorPtr missing;
    EXPECT_FALSE(
        google().dictionaryURLWithString(QStringLiteral("salt"), QString(), QStringLiteral("ja"), &missing).isValid());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code(), ErrorCustom::kCodeParameterInvalidity);
    // The message lists all three parameters although only the source language is missing here.
    EXPECT_EQ(missing->userInfo().value(ErrorCustom::kKeyObject).toString(),
        u"string, fromLangCode, toLangCode cannot be nil.");
}

TEST_F(GoogleEngine, TranslationScrapesEachPartAndSendsAmpersandEscaped)
{
    echoMobilePages(m_peer);
    QStringList notified;
    std::optional<NotificationObserver> observer = NotificationCenter::defaultCenter().addObserverForName(
        GoogleDictionaryTranslationEngine::kSubStringTranslateFinishedNotification,
        [&](const Notification& notification) {
            notified.append(
                notification.userInfo.value(GoogleDictionaryTranslationEngine::kOriginalSubStringKey).toString());
        });
    // The text has 520 + 6 + 680 = 1206 characters, enough for at least three parts. The long runs
    // offer no space to break at, and the ampersand has to land in the second part, as the check
    // on request 1 below expects.
    const QString text = QString(520, u'a') + QStringLiteral(" & b. ") + QString(680, u'c');
    ErrorPtr error;
    const QString translation = OnlineEngineTest::offMainThread([&] {
        return google().translationWithString(
            text, QStringLiteral("MLS_English"), QStringLiteral("MLS_German"), &error);
    });
    // The observer appends to notified, so it is dropped before that list is read.
    observer.reset();

    EXPECT_FALSE(error);
    EXPECT_EQ(translation, text);
    const QList<PeerRequest> requests = m_peer.requests("/m");
    ASSERT_EQ(requests.size(), notified.size());
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(notified.join(QString()), text) << "one notification per part, in order";
    // Looks at the undecoded value, because decoding would hide whether the ampersand had been
    // escaped.
    EXPECT_TRUE(WebPagePeer::rawQueryValue(requests.at(1), "q").contains("%26"));
    EXPECT_EQ(WebPagePeer::queryValue(requests.first(), QStringLiteral("tl")), u"de");
}

TEST_F(GoogleEngine, TranslationWhoseFetchesAllFailIsNullWithTheError)
{
    m_peer.setPage("/m", "<html>busy</html>", 503);
    ErrorPtr error;
    const QString translation = OnlineEngineTest::offMainThread([&] {
        return google().translationWithString(
            QStringLiteral("hello"), QStringLiteral("MLS_English"), QStringLiteral("MLS_German"), &error);
    });
    // A failed fetch gives a null string, not an empty one, together with an error from the URL
    // loading domain.
    EXPECT_TRUE(translation.isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), NSURLErrorDomain);
}

// English and Traditional Chinese go to Yahoo; every other pair, and every translation, to Google.
TEST_F(GoogleEngine, DefaultEngineRoutesByPair)
{
    // Yahoo's page is served under /search and Google's under /m, so the counts at the end tell
    // the two engines apart.
    m_peer.setPage("/search", WebPagePeer::yahooTaiwanPage("<p>跑</p>"));
    echoMobilePages(m_peer);
    DefaultOnlineDictionaryTranslationEngine& defaultEngine
        = DefaultOnlineDictionaryTranslationEngine::sharedInstance();
    ErrorPtr error;
    const QString yahoo = OnlineEngineTest::offMainThread([&] {
        return defaultEngine.dictionaryWithString(
            QStringLiteral("run"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseTraditional"), &error);
    });
    EXPECT_EQ(yahoo, u"<p>跑</p>");
    const QString google = OnlineEngineTest::offMainThread([&] {
        return defaultEngine.dictionaryWithString(
            QStringLiteral("run"), QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese"), &error);
    });
    EXPECT_TRUE(google.startsWith(m_peer.origin().toString() + QStringLiteral("/?sl=en&tl=ja")));
    // The same word and pair that went to Yahoo as a look-up now go to Google as a translation,
    // and the echoing page gives "run" back.
    const QString translated = OnlineEngineTest::offMainThread([&] {
        return defaultEngine.translationWithString(
            QStringLiteral("run"), QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseTraditional"), &error);
    });
    EXPECT_EQ(translated, u"run");
    // One search comes from the first look-up and one mobile page from the translation. The
    // Japanese look-up adds to neither count, since its answer is only an address.
    EXPECT_EQ(m_peer.requestCount("/search"), 1);
    EXPECT_EQ(m_peer.requestCount("/m"), 1);
    EXPECT_FALSE(error);
}
