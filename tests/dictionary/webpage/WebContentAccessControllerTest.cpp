#include "dictionary/webpage/WebContentAccessController.h"
#include "dictionary/webpage/HiddenWebPage.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Operation.h"
#include "tests/dictionary/online/OnlineEngineTestSupport.h"

#include <QThread>

#include <atomic>

namespace {

// Collects the delegate's reports from whichever thread makes them.
class RecordingDelegate : public WebContentAccessControllerDelegate {
public:
    void webContentAccessController(WebContentAccessController&, const QString& resultHTML) override
    {
        std::lock_guard lock(m_mutex);
        m_results.append(resultHTML);
    }
    void webContentAccessController(WebContentAccessController&, const ErrorPtr& error) override
    {
        std::lock_guard lock(m_mutex);
        m_errors.append(error);
    }
    QStringList results() const
    {
        std::lock_guard lock(m_mutex);
        return m_results;
    }
    QList<ErrorPtr> errors() const
    {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    qsizetype reports() const { return results().size() + errors().size(); }

private:
    mutable std::mutex m_mutex;
    QStringList m_results;
    QList<ErrorPtr> m_errors;
};

// A driver whose collection step reads the result element's text, after lingering a moment so that
// further changes can cancel it.
class TextCollectingController : public WebContentAccessController {
public:
    TextCollectingController(const QUrl& origin, WebContentAccessControllerDelegate* delegate)
        : WebContentAccessController(configurationFor(origin), delegate)
    {
    }

    std::atomic<int> startedCollections {0};

    void generateHTMLResultWithOperation(Operation& operation) override
    {
        ++startedCollections;
        for (int i = 0; i < 20 && !operation.isCancelled(); ++i)
            QThread::msleep(10);
        if (operation.isCancelled())
            return;
        auto text = std::make_shared<std::atomic<bool>>(false);
        auto collected = std::make_shared<QString>();
        QPointer<QWebEnginePage> page = webView();
        MainQueue::sync([&] {
            if (!page) {
                *text = true;
                return;
            }
            page->runJavaScript(QStringLiteral("document.getElementsByClassName('result')[0].textContent"),
                [text, collected](const QVariant& value) {
                    *collected = value.toString();
                    *text = true;
                });
        });
        while (!*text && !operation.isCancelled())
            QThread::msleep(10);
        if (!operation.isCancelled())
            sendLoadFinishedMessage(*collected);
    }

private:
    static WebContentAccessConfiguration configurationFor(const QUrl& origin)
    {
        WebContentAccessConfiguration configuration;
        configuration.urlTemplate = origin.toString() + QStringLiteral("/typing?from=%1&to=%2");
        configuration.inputTextAreaClassName = QStringLiteral("source");
        configuration.observeElementClassName = QStringLiteral("result");
        return configuration;
    }
};

class WebPageDriver : public OnlineEngineTest {
protected:
    void serve(WebPagePeer::TypingBehaviour behaviour)
    {
        m_peer.setPage("/typing", WebPagePeer::typingPage(behaviour));
    }

    bool waitForReports(qsizetype count, int timeoutMs = 20000)
    {
        return spinEventLoopUntil([&] { return m_delegate.reports() >= count; }, timeoutMs);
    }

    RecordingDelegate m_delegate;
};

} // namespace

// The text goes into the page as a script literal: quotes, backslashes and line breaks arrive whole.
TEST_F(WebPageDriver, TypesTextWhole)
{
    serve(WebPagePeer::TypingBehaviour::Echo);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    const QString text = QStringLiteral("it's \"quoted\" \\ '); alert('x\nline two </script>");
    driver.lookupWithString(text, QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(m_delegate.errors().isEmpty());
    EXPECT_EQ(m_delegate.results().first(), text);
    ASSERT_EQ(m_peer.requestCount("/typing"), 1);
    EXPECT_EQ(WebPagePeer::queryValue(m_peer.requests("/typing").first(), QStringLiteral("to")), u"ja");
}

TEST_F(WebPageDriver, SameTextAndPairReportAgainWithoutReload)
{
    serve(WebPagePeer::TypingBehaviour::Echo);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    driver.lookupWithString(QStringLiteral("first"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    driver.lookupWithString(QStringLiteral("first"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(m_delegate.results(), (QStringList {QStringLiteral("first"), QStringLiteral("first")}));
    EXPECT_EQ(driver.startedCollections.load(), 1) << "nothing typed the second time";

    // A new text for the loaded pair types into the same page.
    driver.lookupWithString(QStringLiteral("second"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(m_delegate.results().last(), u"second");
    EXPECT_EQ(m_peer.requestCount("/typing"), 1);

    // Another pair loads its own page.
    driver.lookupWithString(QStringLiteral("second"), QStringLiteral("en"), QStringLiteral("de"));
    ASSERT_TRUE(waitForReports(4));
    EXPECT_EQ(m_peer.requestCount("/typing"), 2);
}

TEST_F(WebPageDriver, SilentPageTimesOut)
{
    serve(WebPagePeer::TypingBehaviour::Silent);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    driver.setResultTimeout(0.5);
    driver.lookupWithString(QStringLiteral("anything"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_delegate.errors().size(), 1);
    EXPECT_EQ(m_delegate.errors().first()->code(), -1001);
    EXPECT_EQ(m_delegate.errors().first()->localizedFailureReason(), u"wait result time out");
    EXPECT_EQ(m_delegate.errors().first()->domain(), WebContentAccessController::kClassName);
}

// Every change restarts the collection; only the one after the last change reports.
TEST_F(WebPageDriver, ManyChangesGiveOneCollection)
{
    serve(WebPagePeer::TypingBehaviour::Burst);
    TextCollectingController driver(m_peer.origin(), &m_delegate);
    driver.lookupWithString(QStringLiteral("burst"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    // Let any straggling collection finish before counting.
    spinEventLoopUntil([] { return false; }, 800);
    EXPECT_EQ(m_delegate.reports(), 1);
    EXPECT_GE(driver.startedCollections.load(), 1);
}

TEST_F(WebPageDriver, FailedLoadIsReported)
{
    TextCollectingController driver(QUrl(QStringLiteral("http://127.0.0.1:1")), &m_delegate);
    driver.lookupWithString(QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("ja"));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(m_delegate.errors().size(), 1);
}

// An outside page stays where the engine put it: its own attempts to move on or open windows are refused.
TEST_F(WebPageDriver, HiddenPageStaysOnItsPage)
{
    m_peer.setPage("/start",
        "<!DOCTYPE html><html><body><a id=\"l\" href=\"/link\">l</a><script>"
        "setTimeout(function() { window.open('/popup'); document.getElementById('l').click(); "
        "location.href = '/elsewhere'; }, 50);</script></body></html>");
    m_peer.setPage("/elsewhere", "<html></html>");
    HiddenWebPage page;
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    page.loadAddress(QUrl(m_peer.origin().toString() + QStringLiteral("/start")));
    ASSERT_TRUE(spinEventLoopUntil([&] { return loaded; }));
    spinEventLoopUntil([] { return false; }, 700);
    EXPECT_EQ(m_peer.requestCount("/start"), 1);
    EXPECT_EQ(m_peer.requestCount("/elsewhere") + m_peer.requestCount("/link") + m_peer.requestCount("/popup"), 0);
    EXPECT_EQ(page.url().path(), u"/start");
}
